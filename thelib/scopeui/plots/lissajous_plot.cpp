#include "scopeui/plots/lissajous_plot.h"

#include "plot/drawing/shapes.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane {
namespace {

// In font heights.
constexpr double kReadoutTop = 0.625;

}  // namespace

ProfessionalLisaruPlot::ProfessionalLisaruPlot(PlotClrMng& color_mng, QWidget* parent, const PlotOptions& options)
    : ProfessionalStepPlot(color_mng, kDefaultRange, parent, options) {
  SetDrawStyle(kDrawSamplePoints);
  for (int index = 0; index < PlotCursors::kCount; ++index) BindCursor(index, std::string(WaveMng::kLisrTrackName));
  time_axis().SetUnitType(TimeAxisType::kVolts);
  UpdateTimeCursorPixels();
}

void ProfessionalLisaruPlot::SetFrequencies(double x_hz, double y_hz) {
  x_frequency_hz_ = x_hz;
  y_frequency_hz_ = y_hz;
  ShowNewData();
}

// Dashes across each division line at its fifths; those that meet on the two centre lines are twice as long.
void ProfessionalLisaruPlot::DrawGrid(QPainter& painter) {
  const PixelRect& rect = area().rect;
  const int across = area().divisions_across * kMinorTicksPerDivision;
  const int down = area().divisions_down * kMinorTicksPerDivision;
  const std::optional<int> on_rows = GridMarkReach(static_cast<double>(rect.width()) / across, fonts().hairline());
  const std::optional<int> on_columns = GridMarkReach(static_cast<double>(rect.height()) / down, fonts().hairline());
  for (int i = 0; i <= across; ++i) {
    const int x = rect.left + qRound(static_cast<double>(i) * rect.width() / across);
    for (int j = 0; j <= down; ++j) {
      const int y = rect.top + qRound(static_cast<double>(j) * rect.height() / down);
      const bool on_column = i % kMinorTicksPerDivision == 0;
      const bool on_row = j % kMinorTicksPerDivision == 0;
      const bool emphasised = on_column && on_row && (2 * i == across || 2 * j == down);
      const auto arm = [&](bool inner) { return fonts().hairline() * (emphasised && inner ? 2 : 1); };
      const std::optional<int> up = on_column ? arm(0 < j && j < down) : on_rows;
      const std::optional<int> aside = on_row ? arm(0 < i && i < across) : on_columns;
      if (on_row && up) DrawVLine(painter, x, y - *up, y + *up, colors().grid);
      if (on_column && aside) DrawHLine(painter, x - *aside, x + *aside, y, colors().grid);
    }
  }
  DrawRuler(painter);
}

QRect ProfessionalLisaruPlot::OverlayAboveArea() const {
  const QSize size = TextSize(RatioFont(), GetRatioText()) + QSize(2 * kTagMargin, 0);
  return {{area().rect.right - size.width(), fonts().Scaled(kReadoutTop)}, size};
}

// The face of the tag, and glyphs that reach past its box.
QRegion ProfessionalLisaruPlot::OverlayZone() const {
  const int reach = kTagMargin + fonts().height() / 4 + 1;
  return OverlayAboveArea().adjusted(-reach, -reach, reach, reach);
}

void ProfessionalLisaruPlot::DrawOverlay(QPainter& painter) {
  DrawTag(painter, OverlayAboveArea(), GetRatioText(), RatioFont(), colors().text, colors().background);
}

}  // namespace korvane
