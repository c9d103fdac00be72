#include "wavefile/tracks/column_map.h"

#include <cmath>

namespace korvane {
namespace {

/// A sample that lies on a column's edge must not fall back into the column before through rounding.
constexpr double kColumnTolerance = 1e-7;

std::uint64_t ClampIndex(double index, std::uint64_t length) {
  return index > 0 ? static_cast<std::uint64_t>(std::min(index, static_cast<double>(length))) : 0;
}

}  // namespace

ColumnMap::ColumnMap(plotpoints& request, double x_start, double samples_per_x, std::uint64_t length)
    : request_(request), window_start_((request.x_from - x_start) * samples_per_x) {
  const double window_samples = (request.x_to - request.x_from) * samples_per_x;
  request.samples_per_column = window_samples / (request.capacity() - 1);
  const double tolerance = kColumnTolerance * request.samples_per_column;
  first_ = ClampIndex(std::ceil(window_start_ - tolerance), length);
  end_ = std::max(first_, ClampIndex(std::floor(window_start_ + window_samples + tolerance) + 1, length));
}

double ColumnMap::ColumnPosition(std::uint64_t sample) const {
  return (static_cast<double>(sample) - window_start_) / request_.samples_per_column + kColumnTolerance;
}

}  // namespace korvane
