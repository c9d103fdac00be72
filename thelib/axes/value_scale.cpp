#include "axes/value_scale.h"

#include <cmath>

#include "platform/numbers.h"

namespace korvane {

void ValueScale::SelectScaleFor(double bottom, double per_division) {
  if (!std::isfinite(bottom) || !std::isfinite(per_division)) return;
  const int shift = ProbeShift(probe_factor);
  index = ScaleIndexRange{offered.lowest + shift, offered.highest + shift}.AtLeast(per_division) - shift;
  offset = bottom / probe_factor;
}

void ValueScale::SelectScaleForFraction(double per_division, double fraction) {
  if (!std::isfinite(fraction)) return;
  SelectScaleFor(0, per_division);
  offset = -GetSpan() * fraction / probe_factor;
}

void ValueScale::FitToRange(AxisRange range) {
  if (!std::isfinite(range.span())) return;
  SelectScaleFor(range.low, range.span() / divisions);
  const double step = GetPerDivision();
  offset = step * (std::trunc(ForgiveRounding(range.middle() / step)) - divisions / 2.0) / probe_factor;
}

AxisRange ValueScale::SnapRange(AxisRange range) const {
  ValueScale fitted = *this;
  fitted.FitToRange(range);
  return fitted.GetRange();
}

void ValueScale::CenterZero() { offset = -GetSpan() / 2 / probe_factor; }

void ValueScale::Move(double delta) {
  if (std::isfinite(delta)) offset += delta / probe_factor;
}

bool ValueScale::StepScale(int steps, double fraction) {
  const bool at_limit = steps < 0 ? index + steps < offered.lowest : index + steps > offered.highest;
  if (at_limit || !std::isfinite(fraction)) return false;
  const double anchor = GetBottom() + GetSpan() * fraction;
  index += steps;
  offset = (anchor - GetSpan() * fraction) / probe_factor;
  return true;
}

}  // namespace korvane
