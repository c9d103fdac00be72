#include "plot/axes/professional_time_axes.h"

#include <algorithm>
#include <cmath>

#include "axes/value_scale.h"
#include "platform/numbers.h"

namespace korvane {
namespace {

constexpr double kFewestStepsShown = 10;
constexpr double kRelativeTolerance = 1e-9;

}  // namespace

professionalbasictimeaxis::professionalbasictimeaxis(AxisRange limits, ScaleIndexRange offered)
    : basictimeaxis({.offered = offered}), limits_(limits) {}

void professionalbasictimeaxis::AlignToTicks() {
  const double step = GetTickStep();
  SetRange({step * std::floor(ForgiveRounding(GetStart() / step)), step * std::ceil(ForgiveRounding(GetEnd() / step))},
           RangeFit::kExact);
}

void professionalbasictimeaxis::SetSpanKeeping(int column, double span) {
  const double anchor = ColumnToValue(column);
  window().span = span;
  Shift(anchor - ColumnToValue(column));
}

professionalrecordtimeaxis::professionalrecordtimeaxis(double start, double span, ScaleIndexRange offered)
    : professionalbasictimeaxis({start, span}, offered) {
  window().start = start;
  window().span = span;
}

bool professionalrecordtimeaxis::CanHalve(double min_step) const {
  return GetSpan() / 2 >= kFewestStepsShown * min_step * (1 - kRelativeTolerance);
}

bool professionalrecordtimeaxis::ZoomInAt(int column, double min_step) {
  if (!CanHalve(min_step)) return false;
  SetSpanKeeping(column, GetSpan() / 2);
  return true;
}

void professionalrecordtimeaxis::ZoomOutAt(int column) { SetSpanKeeping(column, GetSpan() * 2); }

bool professionalrecordtimeaxis::ZoomInAround(double anchor, double min_step) {
  if (!CanHalve(min_step)) return false;
  SetRange({anchor - GetSpan() / 2, anchor}, RangeFit::kExact);
  return true;
}

void professionalrecordtimeaxis::ZoomOutFrom(double anchor) {
  SetRange({anchor - GetSpan() * 2, anchor}, RangeFit::kExact);
}

void professionaldsotimeaxis::ResetRange(AxisRange /*data*/) {
  const double step = GetTickStep();
  const double half_span = step * std::max<double>(1, std::trunc(ForgiveRounding(GetSpan() / step / 2)));
  SetRange({-half_span, half_span}, RangeFit::kExact);
}

professionalsteptimeaxis::professionalsteptimeaxis(AxisRange range) : professionalbasictimeaxis(range, kVoltScales) {
  window().SetRange(range, RangeFit::kSnapDown);
}

void professionalsteptimeaxis::SetRange(AxisRange range, RangeFit fit) {
  window().SetRange(range, fit == RangeFit::kExact ? RangeFit::kSnapDown : fit);
}

bool professionalsteptimeaxis::ZoomInAt(int column, double /*min_step*/) {
  if (GetScaleIndex() <= window().offered.lowest) return false;
  SetSpanKeeping(column, SpanAt(GetScaleIndex() - 1));
  return true;
}

void professionalsteptimeaxis::ZoomOutAt(int column) {
  if (GetScaleIndex() < window().offered.highest) SetSpanKeeping(column, SpanAt(GetScaleIndex() + 1));
}

void professionalsteptimeaxis::CenterOnStep(AxisRange range) {
  const ValueScale like_a_value_axis{.offered = window().offered, .divisions = window().divisions};
  window().SetRange(like_a_value_axis.SnapRange(range), RangeFit::kExact);
}

void professionalsteptimeaxis::CenterZero(int scale_index) {
  window().span = SpanAt(scale_index);
  window().start = -GetSpan() / 2;
}

}  // namespace korvane
