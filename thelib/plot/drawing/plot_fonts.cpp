#include "plot/drawing/plot_fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace korvane {
namespace {

constexpr double kPixelsPerPoint = 96.0 / 72;
constexpr double kEmPerLineHeight = 0.87;
constexpr double kSmallFraction = 0.9;

QFont OfEm(double pixels) {
  QFont font("Times New Roman");
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  return font;
}

}  // namespace

PlotFonts::PlotFonts(int height)
    : height_(height > 0 ? height : std::max(kNominalHeight, QFontMetrics(QGuiApplication::font()).height())) {}

int PlotFonts::hairline() const { return std::max(1, height_ / kNominalHeight); }

QFont PlotFonts::small() const { return OfLineHeight(Scaled(kSmallFraction)); }

QFont PlotFonts::Points(double size) const { return OfEm(size * kPixelsPerPoint * height_ / kNominalHeight); }

QFont PlotFonts::OfLineHeight(int pixels) { return OfEm(pixels * kEmPerLineHeight); }

QSize TextSize(const QFont& font, const QString& text) {
  const QFontMetricsF metrics(font);
  return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text))), static_cast<int>(std::ceil(metrics.height()))};
}

QFont FitFont(QFont font, const QString& text, int width, int smallest_em) {
  while (font.pixelSize() > smallest_em && TextSize(font, text).width() > width) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

}  // namespace korvane
