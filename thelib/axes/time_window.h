#pragma once

#include "axes/axis_range.h"
#include "axes/scale_table.h"

namespace korvane {

/// The unit of a horizontal axis.
enum class TimeAxisType {
  kNumber = 1,
  kTime = 2,          ///< Nanoseconds.
  kFrequency = 4,     ///< Hertz.
  kLogFrequency = 8,  ///< The axis holds log10 of hertz.
  kVolts = 16,
};

/// How a requested range becomes the shown one.
enum class RangeFit {
  kExact,
  kSnapDown,  ///< The span per division becomes the step of the 1-2-5 table at or below it.
  kSnapUp,    ///< ... at or above it.
};

/// The decades of a range of frequencies. A start that is not positive gives 1 Hz, such an end 1 kHz.
AxisRange ToDecades(AxisRange range_hz);
AxisRange FromDecades(AxisRange decades);

/// What a horizontal axis shows.
struct TimeWindow {
  TimeAxisType type = TimeAxisType::kTime;
  ScaleIndexRange offered{};
  int divisions = kDefaultDivisions;
  double start = 0;
  double span = 1;

  bool is_logarithmic() const { return type == TimeAxisType::kLogFrequency; }
  double GetEnd() const { return start + span; }
  AxisRange GetRange() const { return {start, GetEnd()}; }
  double GetPerDivision() const { return span / divisions; }
  /// The power of ten nearest to the span per division.
  double GetTickStep() const;

  /// Between what users and tracks speak of and what the axis holds; they differ on a logarithmic axis only.
  AxisRange ToAxisUnits(AxisRange range) const { return is_logarithmic() ? ToDecades(range) : range; }
  AxisRange FromAxisUnits(AxisRange range) const { return is_logarithmic() ? FromDecades(range) : range; }

  /// `range` is in axis units. Snapping also moves the start onto a whole step.
  /// A range that is not finite is ignored, and so is an empty one that is to be taken exactly.
  void SetRange(AxisRange range, RangeFit fit);
  /// Keeps the span and puts time 0 at the right edge, or back in the middle.
  void AnchorForRollMode(bool rolling) { start = rolling ? -span : -span / 2; }

  bool operator==(const TimeWindow&) const = default;
};

}  // namespace korvane
