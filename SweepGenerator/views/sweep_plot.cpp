#include "SweepGenerator/views/sweep_plot.h"

#include <fmt/format.h>
#include <QPainter>

#include "plot/drawing/shapes.h"

namespace korvane::sweep {
namespace {

// In font heights: the tag's gap to the bottom of the window.
constexpr double kTagBottom = 0.4;
constexpr int kTagRadius = 2;

}  // namespace

ProfessionalSweepLogPlot::ProfessionalSweepLogPlot(PlotClrMng& color_mng, QWidget* parent)
    : ProfessionalSpectrumLogPlot(color_mng, parent) {}

void ProfessionalSweepLogPlot::SetPointTag(std::uint32_t frequency_hz, double gain) {
  tag_hz_ = frequency_hz;
  tag_gain_ = gain;
  // Only the tag's squares change, and the squares of the tag before: a repaint of the whole widget would draw the
  // frame once more and put all of it, with the buttons over it, on the screen.
  ShowNewData();
}

QString ProfessionalSweepLogPlot::PointTagText() const {
  std::string text;
  if (tag_hz_ >= 1'000'000) {
    text = fmt::format(" {:.6f}MHz/{:.3f} ", tag_hz_ / 1e6, tag_gain_);
  } else if (tag_hz_ < 1000) {
    text = fmt::format(" {}Hz/{:.3f} ", tag_hz_, tag_gain_);
  } else {
    text = fmt::format(" {:.3f}KHz/{:.3f} ", tag_hz_ / 1e3, tag_gain_);
  }
  return QString::fromStdString(text);
}

QFont ProfessionalSweepLogPlot::TagFont() const {
  QFont font("Times New Roman");
  font.setPointSizeF(kTextPoints);
  return font;
}

QRect ProfessionalSweepLogPlot::TagFace() const {
  const QSize size = QFontMetrics(TagFont()).size(Qt::TextSingleLine, PointTagText());
  const int x = area().rect.right - size.width();
  const int y = static_cast<int>(client_size().height() - kTagBottom * fonts().height()) - size.height();
  return {x - kTagMargin, y - kTagMargin, size.width() + 2 * kTagMargin, size.height() + 2 * kTagMargin};
}

void ProfessionalSweepLogPlot::DrawGrid(QPainter& painter) {
  ProfessionalSpectrumLogPlot::DrawGrid(painter);
  DrawEndLabels(painter);
}

void ProfessionalSweepLogPlot::DrawOverlay(QPainter& painter) {
  const QFont font = TagFont();
  const QString text = PointTagText();
  const QRect face = TagFace();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colors().out_background);
  painter.drawRoundedRect(face, kTagRadius, kTagRadius);
  painter.restore();
  DrawLabel(painter, face, Qt::AlignCenter, text, font, colors().text);
}

}  // namespace korvane::sweep
