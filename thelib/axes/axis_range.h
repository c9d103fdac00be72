#pragma once

namespace korvane {

/// The values at the two ends of an axis: left and right, or bottom and top.
struct AxisRange {
  double low = 0;
  double high = 0;

  constexpr double span() const { return high - low; }
  constexpr double middle() const { return low + span() / 2; }
  constexpr bool Contains(double value) const { return low <= value && value <= high; }

  bool operator==(const AxisRange&) const = default;
};

}  // namespace korvane
