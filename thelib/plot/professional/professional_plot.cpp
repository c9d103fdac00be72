#include "plot/professional/professional_plot.h"

#include <algorithm>
#include <cmath>

#include "wavefile/tracks/wave_mng.h"

namespace korvane {
namespace {

// Without data, zooming in stops as if samples were this far apart.
constexpr double kStepWithoutData = 10 * kDefaultDivisions;
// A tenth of the narrowest gap of the logarithmic grid.
const double kLogStep = (1 - std::log10(9.0)) / 10;

}  // namespace

ProfessionalPlot::ProfessionalPlot(PlotClrMng& color_mng, std::unique_ptr<professionalbasictimeaxis> time_axis,
                                   const LayoutSettings& layout, QWidget* parent, const PlotOptions& options)
    : ClrMngPlot(color_mng, std::move(time_axis), parent, options),
      layout_settings_(layout),
      pos_bar_buttons_(fonts(), this) {
  connect(&pos_bar_buttons_.adjust(), &QPushButton::clicked, this, [this] {
    this->time_axis().AlignToTicks();
    SettleTimeAxis();
  });
  connect(&pos_bar_buttons_.reset(), &QPushButton::clicked, this, [this] {
    this->time_axis().ResetRange(GetDataRangeOrLimits());
    SettleTimeAxis();
  });
  ProfessionalPlot::OnColorsChanged();
  LayoutPlot();
}

bool ProfessionalPlot::AddTrace(const QColor& color, PlotUnitType unit, const std::string& name, const QString& alias,
                                const TraceReadouts& readouts, int probe_factor) {
  if (professionalaxis* existing = FindTraceAxis(name)) {
    existing->trace().alias = alias;
    InvalidateBackdrop();
    return false;
  }
  const ValueScale scale{.offered = {GetMinScaleIndex(), GetMaxScaleIndex()},
                         .probe_factor = std::max(probe_factor, 1)};
  auto axis = std::make_unique<professionalaxis>(TraceInfo{name, alias, color, unit, readouts}, scale, fonts(), this);
  ConnectAxisControls(*axis);
  AddAxis(std::move(axis));
  return true;
}

void ProfessionalPlot::ConnectAxisControls(professionalaxis& axis) {
  const auto center_zero = [this, &axis] {
    axis.scale().CenterZero();
    UpdateCursorsForAxis(axis);
  };
  connect(&axis.controls().list(), &QComboBox::activated, this, [&axis, center_zero](int entry) {
    axis.scale().index = axis.scale().offered.lowest + entry;
    center_zero();
  });
  connect(&axis.controls().reset(), &QPushButton::clicked, this, center_zero);
  connect(&axis.controls().adjust(), &QPushButton::clicked, this,
          [this, &axis] { FitAxisToRange(axis.name(), axis.scale().GetRange()); });
}

void ProfessionalPlot::RemoveAllTraces() {
  while (!axes().empty()) RemoveAxis(axes().back()->name());
}

std::vector<professionalaxis*> ProfessionalPlot::trace_axes() const {
  std::vector<professionalaxis*> result;
  for (const auto& axis : axes()) result.push_back(static_cast<professionalaxis*>(axis.get()));
  return result;
}

professionalaxis* ProfessionalPlot::FindTraceAxis(std::string_view name) const {
  return static_cast<professionalaxis*>(FindAxis(axes(), name));
}

void ProfessionalPlot::MoveTraceOffset(professionalaxis& axis, double delta) {
  axis.scale().Move(delta);
  UpdateCursorsForAxis(axis);
}

void ProfessionalPlot::StepScale(professionalaxis& axis, int steps, int row) {
  const double fraction = static_cast<double>(axis.GetBottomPixel() - row) / axis.GetPixelHeight();
  if (axis.scale().StepScale(steps, fraction)) UpdateCursorsForAxis(axis);
}

void ProfessionalPlot::SetTimeAxisRange(AxisRange range, RangeFit fit) {
  const AxisRange in_axis_units = time_axis().window().ToAxisUnits(range);
  time_axis().SetRange(in_axis_units, fit);
  SettleTimeAxis(fit == RangeFit::kExact ? std::optional(in_axis_units) : std::nullopt);
}

void ProfessionalPlot::ShiftTimeAxis(double distance) {
  if (!std::isfinite(distance)) return;
  time_axis().Shift(distance);
  SettleTimeAxis();
}

void ProfessionalPlot::ZoomTimeAxisInAt(int column) {
  if (time_axis().ZoomInAt(column, GetMinTimeStep())) SettleTimeAxis();
}

void ProfessionalPlot::ZoomTimeAxisOutAt(int column) {
  time_axis().ZoomOutAt(column);
  SettleTimeAxis();
}

void ProfessionalPlot::SetLogFrequencyAxis(bool on) {
  const TimeAxisType type = on ? TimeAxisType::kLogFrequency : TimeAxisType::kFrequency;
  if (type == time_axis().GetUnitType()) return;
  const AxisRange range_hz = GetTimeAxisRange();
  time_axis().SetUnitType(type);
  // A window that ends below 1 Hz has no decades, and must not keep its numbers as if they were some.
  time_axis().ResetRange(GetDataRangeOrLimits());
  SetTimeAxisRange(range_hz);
  ShowCursors(cursors().mode());
  DeactivateCursors();
}

AxisRange ProfessionalPlot::GetDataRangeOrLimits() const {
  return time_axis().window().ToAxisUnits(GetDataTimeRange().value_or(time_axis().limits()));
}

double ProfessionalPlot::GetMinTimeStep() const {
  if (IsLogFrequencyAxis()) return kLogStep;
  return wave_mng() ? wave_mng()->GetMaxSampleInterval(kStepWithoutData) : kStepWithoutData;
}

void ProfessionalPlot::UpdatePosBar(std::optional<AxisRange> fallback) {
  const AxisRange data = GetDataRangeOrLimits();
  const AxisRange shown{std::max(time_axis().GetStart(), data.low), std::min(time_axis().GetEnd(), data.high)};
  if (shown == time_axis().GetRange()) return;
  time_axis().SetRange(shown.span() > 0 ? shown : fallback.value_or(data), RangeFit::kExact);
}

void ProfessionalPlot::SettleTimeAxis(std::optional<AxisRange> fallback) {
  UpdatePosBar(fallback);
  UpdateTimeCursorPixels();
}

std::optional<WavePosBar> ProfessionalPlot::GetPosBar() const {
  const std::optional<AxisRange> tracks = layout_settings_.pos_bar ? GetDataTimeRange() : std::nullopt;
  if (!tracks) return std::nullopt;
  return PlacePosBar(time_axis().window().ToAxisUnits(*tracks), time_axis().GetRange(), layout_.pos_bar);
}

int ProfessionalPlot::CountRows(int columns, const std::function<int(const TraceReadouts&)>& cells) const {
  int rows = 0;
  for (const auto& axis : axes()) rows += (cells(axis->trace().readouts) + columns - 1) / columns;
  return rows;
}

void ProfessionalPlot::Arrange() {
  const std::vector<professionalaxis*> traces = trace_axes();
  ChooseFonts([&] {
    layout_ = ComputePlotLayout(client_size(), fonts().height(), layout_settings_, static_cast<int>(traces.size()),
                                IsTableShown() ? CountTableRows() : 0);
    return layout_.area;
  });
  const PixelRect& rect = layout_.area;
  SetPlotArea(rect);
  time_axis().SetStrip({rect.left, rect.bottom, rect.right, client_size().height()});
  for (std::size_t i = 0; i < traces.size(); ++i) traces[i]->Place(layout_.columns[i]);
  pos_bar_buttons_.Place(layout_.pos_bar_adjust, layout_.pos_bar_reset);
  PlaceExtraControls();
}

ControlColors ProfessionalPlot::TimeControlColors() const {
  return {colors().pos_bar_background, time_axis().color(), colors().out_background};
}

void ProfessionalPlot::OnColorsChanged() {
  pos_bar_buttons_.SetColors(TimeControlColors());
  for (professionalaxis* axis : trace_axes()) {
    axis->controls().SetColors({colors().pos_bar_background, axis->color(), colors().out_background});
  }
}

}  // namespace korvane
