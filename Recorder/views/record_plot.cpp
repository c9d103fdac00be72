#include "Recorder/views/record_plot.h"

#include "plot/plot_colors.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::recorder {
namespace {

// Volts a division, and the bottom of the first and of every other channel's axis: their zeros at 70 % and 30 %.
constexpr double kVoltsPerDivision = 5;
constexpr double kFirstBottom = -35;
constexpr double kOtherBottom = -15;
constexpr double kStepWithoutData = 1;

}  // namespace

ProfessionalRecordMultPlot::ProfessionalRecordMultPlot(PlotClrMng& colors, QString name, QWidget* parent)
    : ProfessionalMathTimePlot(colors, parent, {}, {.title_row = false, .pos_bar = true},
                               {.start = 0, .span = kFirstSpanNs, .offered = {0, 63}}),
      colors_(colors),
      name_(std::move(name)) {}

void ProfessionalRecordMultPlot::SetLines(const LineVector& lines) {
  RemoveAllTraces();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const lineattribute& line = lines[i];
    AddTrace(colors_.GetTraceColor(line.alias.toStdString()), PlotUnitType::kVolts, line.name, line.alias, {},
             line.probe_factor);
    SetAxisRange(line.name, i == 0 ? kFirstBottom : kOtherBottom, kVoltsPerDivision);
  }
  LayoutPlot();
  if (!lines.empty()) {
    SetCursor1Source(lines.front().alias);
    SetCursor2Source(lines.front().alias);
  }
  update();
}

void ProfessionalRecordMultPlot::ScrollTimeAxis(int pixels) {
  ProfessionalPlot::ScrollTimeAxis(pixels);
  if (links_.scrolled) links_.scrolled(pixels);
}

void ProfessionalRecordMultPlot::ZoomTimeAxisInAt(int column) {
  ProfessionalPlot::ZoomTimeAxisInAt(column);
  if (links_.zoomed) links_.zoomed(column, true);
}

void ProfessionalRecordMultPlot::ZoomTimeAxisOutAt(int column) {
  ProfessionalPlot::ZoomTimeAxisOutAt(column);
  if (links_.zoomed) links_.zoomed(column, false);
}

double ProfessionalRecordMultPlot::GetMinTimeStep() const {
  return wave_mng() ? wave_mng()->GetGroupMaxSampleInterval(name_.toStdString(), kStepWithoutData) : kStepWithoutData;
}

std::optional<AxisRange> ProfessionalRecordMultPlot::GetDataTimeRange() const {
  if (!wave_mng()) return std::nullopt;
  const std::optional<TrackRange> range = wave_mng()->GetGroupXRange(name_.toStdString());
  if (!range) return std::nullopt;
  return AxisRange{range->start, range->end};
}

void ProfessionalRecordMultPlot::UpdatePosBar(std::optional<AxisRange> fallback) {
  const std::optional<AxisRange> data = GetDataTimeRange();
  // Without samples the window stays within the axis' limits, as every plot's does.
  if (!data) return ProfessionalPlot::UpdatePosBar(fallback);
  const AxisRange window = time_axis().GetRange();
  if (window.high < data->low || window.low > data->high) {
    time_axis().SetRange(fallback.value_or(*data), RangeFit::kExact);
  } else if (window.low < data->low) {
    // Nothing lies before a recording's first sample.
    time_axis().SetRange({data->low, data->low + window.span()}, RangeFit::kExact);
  }
}

void ProfessionalRecordMultPlot::DrawTraces(PlotCanvas& canvas) {
  ProfessionalPlot::DrawTraces(canvas);
  if (links_.contrast) links_.contrast(canvas);
}

void ProfessionalRecordMultPlot::DrawTracesInto(PlotCanvas& canvas, const PixelRect& area) {
  DrawPointTraces(canvas, area, time_axis().GetRange(), Envelope::kOverview);
}

}  // namespace korvane::recorder
