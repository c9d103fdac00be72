#include "wavefile/tracks/envelope_queries.h"

#include <algorithm>
#include <cmath>

namespace korvane::envelope {
namespace {

/// A peak or valley stands out from this many entries on each side.
constexpr int kPeakReach = 2;
constexpr int kLeft = -1;
constexpr int kRight = 1;

struct Entry {
  int column;
  double minimum;
  double maximum;

  double Middle() const { return (minimum + maximum) / 2; }
};

Entry At(const plotpoints& points, int index) {
  const auto i = static_cast<std::size_t>(index);
  return {points.columns[i], points.minima[i], points.maxima[i]};
}

/// The first entry at or beyond the column; `count` when there is none.
int IndexFrom(const plotpoints& points, int column) {
  const auto begin = points.columns.begin();
  return static_cast<int>(std::lower_bound(begin, begin + points.count, column) - begin);
}

bool Covers(const plotpoints& points, int column) {
  return points.count > 0 && At(points, 0).column <= column && column <= At(points, points.count - 1).column;
}

bool CoversStrictly(const plotpoints& points, int column) {
  return points.count > 0 && At(points, 0).column < column && column < At(points, points.count - 1).column;
}

/// Where the trace passes through `value` between entries `index` and `index + 1`: the end that is nearer to it.
std::optional<ColumnPoint> CrossingAt(const plotpoints& points, int index, double value) {
  const Entry left = At(points, index);
  const Entry right = At(points, index + 1);
  const bool falling = left.maximum >= value && value >= right.minimum;
  const bool rising = left.minimum <= value && value <= right.maximum;
  if (!falling && !rising) return std::nullopt;
  const ColumnPoint from{left.column, falling ? left.maximum : left.minimum};
  const ColumnPoint to{right.column, falling ? right.minimum : right.maximum};
  return std::abs(from.value - value) <= std::abs(to.value - value) ? from : to;
}

/// Walks from pair `index` in `direction` and leaves `index` at the pair that it answers with.
std::optional<ColumnPoint> SeekCrossing(const plotpoints& points, int& index, int direction, double value) {
  for (; index >= 0 && index + 1 < points.count; index += direction) {
    if (const auto crossing = CrossingAt(points, index, value)) return crossing;
  }
  return std::nullopt;
}

std::optional<ColumnPoint> SeekTurn(const plotpoints& points, int index, int direction, bool& is_peak) {
  for (; index >= 0 && index < points.count; index += direction) {
    if (index < kPeakReach || index + kPeakReach >= points.count) continue;
    const auto around = points.maxima.begin() + index;
    const auto [lowest, highest] = std::minmax_element(around - kPeakReach, around + kPeakReach + 1);
    const Entry entry = At(points, index);
    if (*lowest == *highest || (entry.maximum != *highest && entry.maximum != *lowest)) continue;
    is_peak = entry.maximum == *highest;
    return ColumnPoint{entry.column, is_peak ? entry.maximum : entry.minimum};
  }
  return std::nullopt;
}

}  // namespace

bool IsValueInside(const plotpoints& points, double value) {
  return points.count > 0 && points.overall_min <= value && value <= points.overall_max;
}

bool IsPointInside(const plotpoints& points, ColumnPoint point) {
  return Covers(points, point.column) && IsValueInside(points, point.value);
}

std::optional<ColumnPoint> FindPoint(const plotpoints& points, ColumnPoint near) {
  if (points.count == 0) return std::nullopt;
  const Entry entry = At(points, std::min(IndexFrom(points, near.column), points.count - 1));
  const bool nearer_minimum = std::abs(near.value - entry.minimum) < std::abs(near.value - entry.maximum);
  return ColumnPoint{entry.column, nearer_minimum ? entry.minimum : entry.maximum};
}

std::optional<double> GetValueAt(const plotpoints& points, int column) {
  if (points.count < 2 || !Covers(points, column)) return std::nullopt;
  const int index = IndexFrom(points, column);
  const Entry right = At(points, index);
  if (right.column == column) return right.Middle();
  const Entry left = At(points, index - 1);
  return std::lerp(left.Middle(), right.Middle(),
                   static_cast<double>(column - left.column) / (right.column - left.column));
}

Neighbours FindCrossing(const plotpoints& points, ColumnPoint from) {
  if (!CoversStrictly(points, from.column)) return {};
  int right = IndexFrom(points, from.column);
  int left = right - 1;
  return {SeekCrossing(points, left, kLeft, from.value), SeekCrossing(points, right, kRight, from.value)};
}

std::optional<ColumnPoint> FindNextCrossing(const plotpoints& points, ColumnPoint from) {
  if (!CoversStrictly(points, from.column)) return std::nullopt;
  int index = IndexFrom(points, from.column);
  if (!SeekCrossing(points, index, kRight, from.value)) return std::nullopt;
  ++index;
  return SeekCrossing(points, index, kRight, from.value);
}

Peaks FindPeaks(const plotpoints& points, int column) {
  Peaks peaks;
  if (!CoversStrictly(points, column)) return peaks;
  const int index = IndexFrom(points, column);
  peaks.left = SeekTurn(points, index - 1, kLeft, peaks.left_is_peak);
  peaks.right = SeekTurn(points, index, kRight, peaks.right_is_peak);
  return peaks;
}

}  // namespace korvane::envelope
