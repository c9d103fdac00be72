#pragma once

#include <cstdint>
#include <vector>

namespace korvane {

/// One edge or instant of a channel: the bits of all channels and the time. Also what a query is asked about.
struct LogicPlotPoint {
  std::uint32_t value = 0;
  double time_ps = 0;

  bool operator==(const LogicPlotPoint&) const = default;
};

/// What the records of one pixel column hold.
struct LogicColumn {
  std::int32_t x = 0;         ///< -1 for a record in force from before the window.
  std::uint32_t all_set = 0;  ///< AND of the values: a channel whose bit differs from `any_set` changes here.
  std::uint32_t any_set = 0;  ///< OR of the values.
  std::uint32_t first = 0;    ///< The first value in the column.
  std::uint32_t last = 0;     ///< The last one.

  bool operator==(const LogicColumn&) const = default;
};

/// A time window of a capture reduced to one entry per pixel column that holds a change, for a plot `pixel_num`
/// columns wide: what it costs to draw does not depend on the capture's length. Keep it between paints.
struct logicpoints {
  explicit logicpoints(int width = 0) { Resize(width); }

  /// Sets the width; the columns -1 to `pixel_num` can occur, so there is room for `pixel_num` + 2 entries.
  void Resize(int width) {
    pixel_num = width > 0 ? width : 0;
    columns.assign(static_cast<std::size_t>(pixel_num) + 2, LogicColumn());
    count = 0;
  }

  double start_ps = 0;  ///< The window asked for, set by the caller.
  double end_ps = 0;
  double timerealmin = 0;  ///< The part of it that the capture covers.
  double timerealmax = 0;
  int count = 0;  ///< Entries filled, in ascending columns.
  int pixel_num = 0;
  std::vector<LogicColumn> columns;
};

}  // namespace korvane
