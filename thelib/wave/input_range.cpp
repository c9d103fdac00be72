#include "wave/input_range.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace korvane {
namespace {

int Clamp(int value, InputRange::Bounds bounds) { return std::clamp(value, bounds.low, bounds.high); }

}  // namespace

InputRange::InputRange(Bounds board, int probe, int minimum_mv, int maximum_mv)
    // A board that claims a window without 0 would leave the minimum no place.
    : board_{std::min(board.low, 0), std::max(board.high, 0)},
      probe_(std::max(probe, 1)),
      minimum_mv_(minimum_mv),
      maximum_mv_(maximum_mv) {
  FitIntoBounds();
  if (minimum_mv_ < maximum_mv_) return;
  minimum_mv_ = MinimumBounds().low;
  maximum_mv_ = MaximumBounds().high;
}

int InputRange::Scaled(int millivolts) const {
  using Limits = std::numeric_limits<int>;
  const std::int64_t scaled = std::int64_t{millivolts} * probe_;
  return static_cast<int>(std::clamp<std::int64_t>(scaled, Limits::min(), Limits::max()));
}

void InputRange::FitIntoBounds() {
  minimum_mv_ = Clamp(minimum_mv_, MinimumBounds());
  maximum_mv_ = Clamp(maximum_mv_, MaximumBounds());
}

void InputRange::SetProbe(int factor) {
  probe_ = std::max(factor, 1);
  FitIntoBounds();
}

InputRange::Refusal InputRange::SetMinimum(int millivolts) {
  const int minimum = Clamp(millivolts, MinimumBounds());
  if (minimum >= maximum_mv_) return Refusal::kMinimumNotBelowMaximum;
  minimum_mv_ = minimum;
  return Refusal::kNone;
}

InputRange::Refusal InputRange::SetMaximum(int millivolts) {
  const int maximum = Clamp(millivolts, MaximumBounds());
  if (maximum <= minimum_mv_) return Refusal::kMaximumNotAboveMinimum;
  maximum_mv_ = maximum;
  return Refusal::kNone;
}

}  // namespace korvane
