#include "axes/time_window.h"

#include <cmath>

#include "platform/numbers.h"

namespace korvane {
namespace {

constexpr double kDefaultEndDecade = 3;

}  // namespace

AxisRange ToDecades(AxisRange range_hz) {
  return {range_hz.low > 0 ? std::log10(range_hz.low) : 0,
          range_hz.high > 0 ? std::log10(range_hz.high) : kDefaultEndDecade};
}

AxisRange FromDecades(AxisRange decades) { return {std::pow(10.0, decades.low), std::pow(10.0, decades.high)}; }

double TimeWindow::GetTickStep() const {
  const double exponent = std::round(std::log10(GetPerDivision()));
  return exponent < 0 ? 1 / std::pow(10.0, -exponent) : std::pow(10.0, exponent);
}

void TimeWindow::SetRange(AxisRange range, RangeFit fit) {
  if (!std::isfinite(range.span())) return;
  if (fit == RangeFit::kExact) {
    if (range.span() <= 0) return;
    start = range.low;
    span = range.span();
    return;
  }
  const double per_division = range.span() / divisions;
  const double step =
      ScaleStep(fit == RangeFit::kSnapUp ? offered.AtLeast(per_division) : offered.AtMost(per_division));
  start = step * std::trunc(ForgiveRounding(range.low / step - 0.5));
  span = divisions * step;
}

}  // namespace korvane
