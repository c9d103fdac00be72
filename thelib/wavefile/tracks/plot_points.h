#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korvane {

/// A closed interval of x or of values.
struct TrackRange {
  double start = 0;
  double end = 0;

  bool operator==(const TrackRange&) const = default;
};

/// A place on an envelope.
struct ColumnPoint {
  int column = 0;
  double value = 0;

  bool operator==(const ColumnPoint&) const = default;
};

/// The envelope of one trace: the lowest and highest value of each pixel column that holds data.
///
/// The plot sets the window and the flags, the track fills in the rest. Column c stands for
/// x = x_from + c * (x_to - x_from) / (capacity() - 1). Keep the object between paints: refilling allocates nothing.
struct plotpoints {
  /// Marks the entries from `count` on.
  static constexpr int kNoColumn = -1;

  explicit plotpoints(int capacity = 0, bool logarithmic_x = false);

  int capacity() const { return static_cast<int>(columns.size()); }

  /// Sets the number of pixel columns and drops all entries.
  void Resize(int capacity);
  /// Whether the two were asked for different layouts, whatever they hold.
  bool DiffersFrom(const plotpoints& other) const;

  /// Drops all entries.
  void Clear();
  /// Appends an entry, or widens the last one when that has the same column. Columns must ascend.
  /// Returns true when it widened.
  bool Add(int column, double minimum, double maximum);
  /// Add() of each value at its column, in turn, as an entry of its own or a widening of the last; the same entries.
  /// Returns true when any widened. Keeps the last entry in hand, where Add() reads it back for every value.
  bool AddEach(std::span<const int> value_columns, std::span<const double> values);
  void UpdateOverallRange();

  bool log_x = false;       ///< x is log10 of the frequency.
  bool log_values = false;  ///< The trace's unit is a logarithmic one.
  double x_from = 0;
  double x_to = 0;

  double first_x = 0;  ///< The part of the window that holds data.
  double last_x = 0;
  double samples_per_column = 0;
  int count = 0;             ///< Entries filled.
  std::vector<int> columns;  ///< Ascending and distinct; columns without data are absent.
  std::vector<double> minima;
  std::vector<double> maxima;
  double overall_min = 0;
  double overall_max = 0;
  /// Which build of a track's envelope this is: each build gets a number of its own, and an answer from a track's
  /// cache keeps the number of the build it holds. So a picture of the envelope may be kept while the number stays.
  std::uint64_t build = 0;
};

struct XyPoint {
  double x = 0;
  double y = 0;

  bool operator==(const XyPoint&) const = default;
};

/// The points of an X-Y trace.
struct plot2dpoints {
  /// Replaces the points by `size` zero pairs unless there are that many already.
  void Resize(std::size_t size);

  double x_from = 0;  ///< The visible ranges, for the plot's own use.
  double x_to = 0;
  double y_from = 0;
  double y_to = 0;
  std::vector<XyPoint> points;
};

}  // namespace korvane
