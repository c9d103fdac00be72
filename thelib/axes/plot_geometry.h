#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "axes/time_window.h"
#include "axes/value_scale.h"

namespace korvane {

/// Far beyond any screen, yet small enough to add and subtract freely.
inline constexpr int kFarPixel = 1 << 24;

/// What a coordinate is moved away from zero before it is truncated: values far from zero on a short axis lose many
/// digits on their way to a pixel and back.
inline constexpr double kPixelTolerance = 1e-4;

/// Truncates a coordinate, forgiving rounding errors. Huge values stop at kFarPixel; NaN lands at -kFarPixel.
inline int ToPixel(double coordinate) {
  if (std::isnan(coordinate)) return -kFarPixel;
  return static_cast<int>(
      std::clamp<double>(coordinate + std::copysign(kPixelTolerance, coordinate), -kFarPixel, kFarPixel));
}

/// A rectangle that holds its left and top edges but not its right and bottom ones.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }

  bool operator==(const PixelRect&) const = default;
};

struct TraceScale {
  std::string name;
  ValueScale scale;

  bool operator==(const TraceScale&) const = default;
};

/// A copy of what a plot shows, for threads that must not touch the widget.
///
/// The operations give the same results as the plot's of the same names. A calculation thread that fits an axis applies
/// the fit to its copy, goes on with the result at once, and has the UI thread make the same call on the plot.
struct PlotGeometry {
  PixelRect area;
  TimeWindow time;
  std::vector<TraceScale> traces;

  /// Null when the plot has no such trace.
  const ValueScale* FindScale(std::string_view name) const;

  std::optional<AxisRange> GetAxisRange(std::string_view name) const;
  /// What the axis would show if it were fitted to `range`; `range` itself when there is no such axis.
  AxisRange GetAxisLimits(std::string_view name, AxisRange range) const;
  void FitAxisToRange(std::string_view name, AxisRange range);
  void SelectScaleForFraction(std::string_view name, double per_division, double zero_fraction);

  /// In hertz also on a logarithmic axis.
  AxisRange GetTimeAxisRange() const { return time.FromAxisUnits(time.GetRange()); }
  /// Unlike the plot, a copy knows no data and so does not cut the window to it.
  void SetTimeAxisRange(AxisRange range, RangeFit fit) { time.SetRange(time.ToAxisUnits(range), fit); }

  bool operator==(const PlotGeometry&) const = default;
};

}  // namespace korvane
