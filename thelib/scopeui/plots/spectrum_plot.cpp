#include "scopeui/plots/spectrum_plot.h"

namespace korvane {
namespace {

constexpr double kHighestFrequencyHz = 1e8;
// In font heights.
constexpr int kCellWidth = 12;
constexpr double kTableMargins = 0.8;

}  // namespace

ProfessionalSpectrumLogPlot::ProfessionalSpectrumLogPlot(PlotClrMng& color_mng, QWidget* parent,
                                                         const PlotOptions& options)
    : ProfessionalMathTimePlot(color_mng, parent, options, {.title_row = false, .pos_bar = true},
                               {.span = kHighestFrequencyHz}) {
  time_axis().SetUnitType(TimeAxisType::kFrequency);
  UpdateTimeCursorPixels();
}

int ProfessionalSpectrumLogPlot::CountTableRows() const {
  const int height = fonts().height();
  const int columns = CountTableColumns(client_size().width() - kTableMargins * height, kCellWidth * height);
  return CountRows(columns, [](const TraceReadouts& readouts) {
    return readouts.cells ? static_cast<int>(readouts.cells().size()) : 0;
  });
}

void ProfessionalSpectrumLogPlot::DrawOverlay(QPainter& painter) {
  DrawTable(painter, kCellWidth * fonts().height(), fonts().Points(kTextPoints - 1),
            [](const TraceReadouts& readouts) { return readouts.cells ? readouts.cells() : QStringList(); });
}

}  // namespace korvane
