#include "wavefile/tracks/wave_log_track.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "wavefile/blocks/min_max.h"
#include "wavefile/tracks/column_map.h"

namespace korvane {

WaveLogTrack::WaveLogTrack(std::string name, WaveTrackInfo info, std::size_t point_count, double x_start, double x_span)
    : EnvelopeTrack(std::move(name), std::move(info)), x_start_(x_start), x_span_(x_span), values_(point_count) {
  if (x_start < 0) return;
  log_positions_.resize(point_count);
  const double step = (x_span - x_start) / static_cast<double>(std::max<std::size_t>(point_count, 1));
  for (std::size_t i = 1; i < point_count; ++i) log_positions_[i] = std::log10(static_cast<double>(i) * step);
}

double WaveLogTrack::GetSampleInterval(double fallback) const {
  return GetLength() == 0 ? fallback : x_span_ / static_cast<double>(values_.size());
}

bool WaveLogTrack::WriteSamples(TrackSamples samples, std::uint64_t position) {
  const std::size_t count = samples.bytes.size() / sizeof(double);
  if (position > values_.size() || count > values_.size() - position) return false;
  if (count > 0) std::memcpy(values_.data() + position, samples.bytes.data(), count * sizeof(double));
  written_ = true;
  MarkStale();
  return true;
}

std::size_t WaveLogTrack::ReadBlock(std::span<double> destination, std::uint64_t first) {
  if (first >= values_.size()) return 0;
  const std::size_t count = std::min(destination.size(), values_.size() - first);
  std::copy_n(values_.data() + first, count, destination.begin());
  return count;
}

std::optional<TrackRange> WaveLogTrack::GetDrawnRange(bool log_x) const {
  if (log_x && log_positions_.empty()) return std::nullopt;
  return GetXRange();
}

void WaveLogTrack::Fill(plotpoints& request) {
  if (request.log_x) return FillLogarithmic(request);
  ColumnMap map(request, x_start_, static_cast<double>(values_.size()) / x_span_, values_.size());
  map.Add(std::span<const double>(values_).subspan(map.first(), map.end() - map.first()), map.first(), 1);
}

// From point 1 on the positions ascend, so the points of the window, and those of each column, lie side by side: a
// column takes one search for its end and one vectorised pass for its extremes, not a division for every point.
void WaveLogTrack::FillLogarithmic(plotpoints& request) const {
  const double last_column = request.capacity() - 1;
  const double window = request.x_to - request.x_from;
  request.samples_per_column = 0;
  const auto column_of = [&](double x) { return static_cast<int>((x - request.x_from) * last_column / window); };
  const auto add = [&](int column, double minimum, double maximum, bool several) {
    const int before = request.count;
    if (request.Add(column, minimum, maximum) || (several && request.count > before)) request.samples_per_column = 1;
  };
  if (values_.empty() || log_positions_.empty()) return;
  const auto shown = [&](double x) { return request.first_x <= x && x <= request.last_x; };
  if (shown(log_positions_[0])) add(column_of(log_positions_[0]), values_[0], values_[0], false);

  const auto positions = std::span(log_positions_).subspan(1);
  auto point = std::ranges::lower_bound(positions, request.first_x);
  const auto end = std::ranges::upper_bound(positions, request.last_x);
  while (point < end) {
    const int column = column_of(*point);
    const auto column_end = std::partition_point(point, end, [&](double x) { return column_of(x) <= column; });
    const auto first = static_cast<std::size_t>(point - positions.begin()) + 1;
    const auto count = static_cast<std::size_t>(column_end - point);
    const MinMax extremes = Extremes(std::span(values_).subspan(first, count));
    add(column, extremes.minimum, extremes.maximum, count > 1);
    point = column_end;
  }
}

}  // namespace korvane
