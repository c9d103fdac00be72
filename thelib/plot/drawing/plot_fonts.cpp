#include "plot/drawing/plot_fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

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

/// What gives a text its size in a font, read from the font: the fields of its key, whose writing out as a text for
/// each measure cost more than the measures that it saved, and the kerning, the hinting and the families after the
/// first, which the key leaves out.
struct FontFields {
  QString family;
  QStringList families;
  double point_size;
  int pixel_size;
  int style_hint;
  int weight;
  int style;
  bool underline;
  bool strike_out;
  bool fixed_pitch;
  int capitalization;
  int spacing_type;
  double letter_spacing;
  double word_spacing;
  int stretch;
  int style_strategy;
  QString style_name;
  bool kerning;
  int hinting;

  static FontFields Of(const QFont& font) {
    return {font.family(),
            font.families(),
            font.pointSizeF(),
            font.pixelSize(),
            font.styleHint(),
            font.weight(),
            font.style(),
            font.underline(),
            font.strikeOut(),
            font.fixedPitch(),
            font.capitalization(),
            font.letterSpacingType(),
            font.letterSpacing(),
            font.wordSpacing(),
            font.stretch(),
            font.styleStrategy(),
            font.styleName(),
            font.kerning(),
            font.hintingPreference()};
  }
  bool operator==(const FontFields&) const = default;
};

}  // namespace

PlotFonts::PlotFonts(int height)
    : height_(height > 0 ? height : std::max(kNominalHeight, QFontMetrics(QGuiApplication::font()).height())) {}

int PlotFonts::hairline() const { return std::max(1, height_ / kNominalHeight); }

QFont PlotFonts::small() const { return OfLineHeight(Scaled(kSmallFraction)); }

QFont PlotFonts::Points(double size) const { return OfEm(size * kPixelsPerPoint * height_ / kNominalHeight); }

QFont PlotFonts::OfLineHeight(int pixels) { return OfEm(pixels * kEmPerLineHeight); }

QSize TextSize(const QFont& font, const QString& text) {
  // A frame measures the same few tags and cells again and again; shaping them anew each time showed in profiles.
  // Fonts are kept by those fields: a kept font would hold on to the engines of the font cache past its end.
  struct Measured {
    FontFields font;
    QString text;
    QSize size;
  };
  constexpr std::size_t kKept = 64;
  thread_local std::array<Measured, kKept> kept;
  thread_local std::size_t next = 0;
  thread_local std::size_t filled = 0;
  const FontFields key = FontFields::Of(font);
  for (std::size_t i = 0; i < filled; ++i) {
    if (kept[i].text == text && kept[i].font == key) return kept[i].size;
  }
  const QFontMetricsF metrics(font);
  const QSize size{static_cast<int>(std::ceil(metrics.horizontalAdvance(text))),
                   static_cast<int>(std::ceil(metrics.height()))};
  kept[next] = {key, text, size};
  next = (next + 1) % kKept;
  filled = std::min(filled + 1, kKept);
  return size;
}

QFont FitFont(QFont font, const QString& text, int width, int smallest_em) {
  while (font.pixelSize() > smallest_em && TextSize(font, text).width() > width) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

}  // namespace korvane
