#include <cmath>

#include "plot/base/clr_mng_plot.h"
#include "plot/value_format.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane {
namespace {

constexpr int kTimeDecimals = 3;

ScaledUnit SelectionUnit(const TimeWindow& window) {
  switch (window.type) {
    case TimeAxisType::kTime: return TimeUnitFor(window.span);
    case TimeAxisType::kFrequency: return FrequencyPrefixFor(window.span);
    default: return {};
  }
}

}  // namespace

std::optional<AxisRange> ClrMngPlot::GetDataTimeRange() const {
  const std::optional<TrackRange> range = store_ ? store_->GetXRange() : std::nullopt;
  return range ? std::optional(AxisRange{range->start, range->end}) : std::nullopt;
}

void ClrMngPlot::SetAreaSelection(bool on) {
  if (!CanSelectArea()) return;
  selection_mode_ = on;
  selection_.reset();
  ForgetGesture();
  if (on) HideCursors();
  DeactivateCursors();
}

bool ClrMngPlot::HasSelection() const { return selection_ && !selection_->IsEmpty() && HasTracks(); }

AxisRange ClrMngPlot::GetSelectionRange() const {
  if (!selection_) return {};
  const AxisRange band{time_axis_->ColumnToValue(selection_->left()), time_axis_->ColumnToValue(selection_->right())};
  const std::optional<AxisRange> data = GetDataTimeRange();
  return CutToData(band, data ? std::optional(time_axis_->window().ToAxisUnits(*data)) : std::nullopt);
}

QStringList ClrMngPlot::GetSelectionTexts() const {
  if (!selection_) return {};
  const AxisRange range = GetSelectionRange();
  const ScaledUnit unit = SelectionUnit(time_axis_->window());
  const auto format = [&unit](double value) { return FormatFixed(value / unit.size, kTimeDecimals) + ' ' + unit.name; };
  return {"T1= " + format(range.low), "T2= " + format(range.high), "|T1-T2|= " + format(range.span())};
}

void ClrMngPlot::ZoomToSelection() {
  if (!HasSelection()) return;
  const AxisRange range = GetSelectionRange();
  if (range.span() <= 0) return;
  SetTimeWindow(range);
  selection_ = {area_.rect.left + 1, area_.rect.right - 1};
  UpdateTimeCursorPixels();
  update();
}

void ClrMngPlot::BeginSelection(int column) {
  selection_ = {column, column};
  update();
}

void ClrMngPlot::DragSelectionTo(int column) {
  selection_->DragTo(column, area_.rect);
  update();
}

void ClrMngPlot::ShowTable(bool shown) {
  table_shown_ = shown;
  LayoutPlot();
}

}  // namespace korvane
