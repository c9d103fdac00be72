#include "wavefile/tracks/plot_points.h"

#include <algorithm>

namespace korvane {

plotpoints::plotpoints(int capacity, bool logarithmic_x) : log_x(logarithmic_x) { Resize(capacity); }

void plotpoints::Resize(int capacity) {
  const auto size = static_cast<std::size_t>(std::max(capacity, 0));
  columns.assign(size, kNoColumn);
  minima.assign(size, 0.0);
  maxima.assign(size, 0.0);
  count = 0;
}

bool plotpoints::DiffersFrom(const plotpoints& other) const {
  return log_x != other.log_x || log_values != other.log_values || x_from != other.x_from || x_to != other.x_to ||
         capacity() != other.capacity() || first_x != other.first_x || last_x != other.last_x;
}

void plotpoints::Clear() {
  std::ranges::fill(columns, kNoColumn);
  count = 0;
}

bool plotpoints::Add(int column, double minimum, double maximum) {
  const auto next = static_cast<std::size_t>(count);
  if (next > 0 && columns[next - 1] == column) {
    minima[next - 1] = std::min(minima[next - 1], minimum);
    maxima[next - 1] = std::max(maxima[next - 1], maximum);
    return true;
  }
  if (next < columns.size()) {
    columns[next] = column;
    minima[next] = minimum;
    maxima[next] = maximum;
    ++count;
  }
  return false;
}

bool plotpoints::AddEach(std::span<const int> value_columns, std::span<const double> values) {
  auto next = static_cast<std::size_t>(count);
  bool open = next > 0;
  int last = open ? columns[next - 1] : kNoColumn;
  double low = open ? minima[next - 1] : 0;
  double high = open ? maxima[next - 1] : 0;
  bool widened = false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int column = value_columns[i];
    const double value = values[i];
    if (open && column == last) {
      low = std::min(low, value);
      high = std::max(high, value);
      widened = true;
    } else if (next < columns.size()) {
      if (open) {
        minima[next - 1] = low;
        maxima[next - 1] = high;
      }
      columns[next] = last = column;
      low = high = value;
      open = true;
      ++next;
    }
  }
  if (open) {
    minima[next - 1] = low;
    maxima[next - 1] = high;
  }
  count = static_cast<int>(next);
  return widened;
}

void plotpoints::UpdateOverallRange() {
  overall_min = count > 0 ? *std::min_element(minima.begin(), minima.begin() + count) : 0.0;
  overall_max = count > 0 ? *std::max_element(maxima.begin(), maxima.begin() + count) : 0.0;
}

void plot2dpoints::Resize(std::size_t size) {
  if (size != points.size()) points.assign(size, XyPoint{});
}

}  // namespace korvane
