#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "wavefile/blocks/min_max.h"
#include "wavefile/tracks/plot_points.h"

namespace korvane {

/// Places evenly spaced samples on the pixel columns of an envelope, each by its own x.
class ColumnMap {
 public:
  /// Sample 0 lies at `x_start`; `length` samples exist. Sets the request's samples per column.
  ColumnMap(plotpoints& request, double x_start, double samples_per_x, std::uint64_t length);

  /// The samples inside the window are [first(), end()).
  std::uint64_t first() const { return first_; }
  std::uint64_t end() const { return end_; }

  /// Adds values of which the k-th stands for the `step` samples from `first_sample + k * step` on.
  template <class Value>
  void Add(std::span<const Value> values, std::uint64_t first_sample, std::uint64_t step) {
    const double origin = ColumnPosition(first_sample);
    const double values_per_column = request_.samples_per_column / static_cast<double>(step);
    const double columns_per_value = 1 / values_per_column;
    const auto size = static_cast<double>(values.size());
    const double last_column = request_.capacity() - 1;
    for (std::size_t k = 0; k < values.size();) {
      // A group that begins left of the window reaches into column 0.
      const auto column =
          static_cast<int>(std::clamp(origin + static_cast<double>(k) * columns_per_value, 0.0, last_column));
      const double last_in_column = std::clamp((column + 1 - origin) * values_per_column, 0.0, size - 1);
      const std::size_t next = std::max(k, static_cast<std::size_t>(last_in_column)) + 1;
      const MinMax extremes = Extremes(values.subspan(k, next - k));
      request_.Add(column, extremes.minimum, extremes.maximum);
      k = next;
    }
  }

 private:
  double ColumnPosition(std::uint64_t sample) const;

  plotpoints& request_;
  double window_start_;  ///< The left edge of the window, in samples.
  std::uint64_t first_;
  std::uint64_t end_;
};

}  // namespace korvane
