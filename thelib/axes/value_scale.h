#pragma once

#include "axes/axis_range.h"
#include "axes/scale_table.h"

namespace korvane {

/// What a vertical axis shows: a step of the 1-2-5 table per division, from an offset upwards.
///
/// The index and the offset are those of a 1:1 probe, so changing the probe leaves the trace where it is on the screen.
/// Operations ignore arguments that are not finite.
struct ValueScale {
  ScaleIndexRange offered = kVoltScales;
  int probe_factor = 1;
  int divisions = kDefaultDivisions;
  int index = kDefaultScaleIndex;
  double offset = -10;  ///< The value at the bottom, divided by the probe factor.

  double GetPerDivision() const { return StepAt(index); }
  /// The value per division that `scale_index` stands for with this probe.
  double StepAt(int scale_index) const { return ScaleStep(scale_index + ProbeShift(probe_factor)); }
  double GetSpan() const { return divisions * GetPerDivision(); }
  double GetBottom() const { return probe_factor * offset; }
  double GetTop() const { return GetSpan() + GetBottom(); }
  AxisRange GetRange() const { return {GetBottom(), GetTop()}; }

  /// Takes the finest offered step that is not below `per_division`, and starts at `bottom`.
  void SelectScaleFor(double bottom, double per_division);
  /// The same choice of step, with the zero line at `fraction` of the height from the bottom.
  void SelectScaleForFraction(double per_division, double fraction);
  /// Takes the finest step that covers the range, and centres on the range's middle truncated to whole steps.
  void FitToRange(AxisRange range);
  /// What the axis would show after FitToRange.
  AxisRange SnapRange(AxisRange range) const;
  void CenterZero();
  /// Raises the shown range by `delta`, which moves the trace down.
  void Move(double delta);
  /// Goes `steps` entries coarser (negative: finer) and keeps the value that lies at `fraction` of the height.
  /// False when that scale is not offered.
  bool StepScale(int steps, double fraction);

  bool operator==(const ValueScale&) const = default;
};

}  // namespace korvane
