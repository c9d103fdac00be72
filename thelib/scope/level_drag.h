#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "axes/axis_range.h"

namespace korvane {

/// The trigger level of an oscilloscope plot, which the user may drag. A dragged level is reported at the pace of a
/// timer, and always the last one; until it is, and while the drag lasts, the board's own level is not shown, since
/// the board's answer to an earlier report would pull the pointer back.
class TriggerLevelDrag {
 public:
  double level() const { return level_; }
  bool IsDragging() const { return drag_row_.has_value(); }

  /// The board's level. False when it was not taken.
  bool Show(double volts) {
    if (drag_row_ || unreported_ || !std::isfinite(volts)) return false;
    level_ = volts;
    return true;
  }

  /// A press on the pointer, in pixel row `row`.
  void Begin(int row) { drag_row_ = row; }
  /// Follows the pointer to pixel row `row`. While the trigger channel has an axis that shows `limits`, the level
  /// goes down by `volts_of(pixels)` for that many pixels down, and stays within `limits`. Nothing while no drag is
  /// open.
  void MoveTo(int row, const std::function<double(int pixels)>& volts_of, std::optional<AxisRange> limits) {
    if (!drag_row_) return;
    const int moved = row - *std::exchange(drag_row_, row);
    if (!limits) return;
    level_ = std::clamp(level_ - volts_of(moved), limits->low, limits->high);
    unreported_ = level_;
  }
  /// False when no drag was open.
  bool End() { return std::exchange(drag_row_, std::nullopt).has_value(); }

  /// At each tick: the level to report, if it changed since the last one.
  std::optional<double> TakeUnreported() { return std::exchange(unreported_, std::nullopt); }

 private:
  double level_ = 0;
  std::optional<double> unreported_;
  std::optional<int> drag_row_;
};

}  // namespace korvane
