#pragma once

#include <optional>

#include "wavefile/tracks/plot_points.h"

/// Hit tests and read-outs on a filled envelope. An envelope without entries answers none of them.
namespace korvane::envelope {

/// What a search to both sides of a column found.
struct Neighbours {
  std::optional<ColumnPoint> left;
  std::optional<ColumnPoint> right;
};

struct Peaks : Neighbours {
  bool left_is_peak = false;  ///< Otherwise a valley.
  bool right_is_peak = false;
};

bool IsValueInside(const plotpoints& points, double value);

/// Whether the point lies in the envelope's bounding box.
bool IsPointInside(const plotpoints& points, ColumnPoint point);

/// Snaps to the first entry at or beyond the column (else the last), and to the nearer of its extremes.
std::optional<ColumnPoint> FindPoint(const plotpoints& points, ColumnPoint near);

/// The middle of the envelope at a column, interpolated between entries.
std::optional<double> GetValueAt(const plotpoints& points, int column);

/// The nearest places on either side of `from.column` where the trace passes through `from.value`.
Neighbours FindCrossing(const plotpoints& points, ColumnPoint from);

/// The crossing after the one that FindCrossing finds on the right.
std::optional<ColumnPoint> FindNextCrossing(const plotpoints& points, ColumnPoint from);

/// The nearest peak or valley on either side of the column.
Peaks FindPeaks(const plotpoints& points, int column);

}  // namespace korvane::envelope
