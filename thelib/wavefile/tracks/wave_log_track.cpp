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

bool WaveLogTrack::ColumnRuns::Fits(const plotpoints& request) const {
  return capacity == request.capacity() && x_from == request.x_from && x_to == request.x_to &&
         first_x == request.first_x && last_x == request.last_x;
}

// From point 1 on the positions ascend, so the points of the window, and those of each column, lie side by side: a
// column takes one search for its end, not a division for every point. The searches are done once for each layout.
const WaveLogTrack::ColumnRuns& WaveLogTrack::FindColumnRuns(const plotpoints& request) {
  for (std::size_t i : {latest_runs_, 1 - latest_runs_}) {
    if (column_runs_[i].Fits(request)) {
      latest_runs_ = i;
      return column_runs_[i];
    }
  }
  latest_runs_ = 1 - latest_runs_;
  ColumnRuns& found = column_runs_[latest_runs_];
  found.capacity = request.capacity();
  found.x_from = request.x_from;
  found.x_to = request.x_to;
  found.first_x = request.first_x;
  found.last_x = request.last_x;
  found.runs.clear();

  const double last_column = request.capacity() - 1;
  const double window = request.x_to - request.x_from;
  const auto column_of = [&](double x) { return static_cast<int>((x - request.x_from) * last_column / window); };
  const auto shown = [&](double x) { return request.first_x <= x && x <= request.last_x; };
  found.dc_shown = shown(log_positions_[0]);
  if (found.dc_shown) found.runs.push_back({column_of(log_positions_[0]), 0, 1});

  const auto positions = std::span(log_positions_).subspan(1);
  auto point = std::ranges::lower_bound(positions, request.first_x);
  const auto end = std::ranges::upper_bound(positions, request.last_x);
  while (point < end) {
    const int column = column_of(*point);
    const auto column_end = std::partition_point(point, end, [&](double x) { return column_of(x) <= column; });
    found.runs.push_back({column, static_cast<std::uint32_t>(point - positions.begin()) + 1,
                          static_cast<std::uint32_t>(column_end - point)});
    point = column_end;
  }
  return found;
}

void WaveLogTrack::FillLogarithmic(plotpoints& request) {
  request.samples_per_column = 0;
  const auto add = [&](int column, double minimum, double maximum, bool several) {
    const int before = request.count;
    if (request.Add(column, minimum, maximum) || (several && request.count > before)) request.samples_per_column = 1;
  };
  if (values_.empty() || log_positions_.empty()) return;
  const ColumnRuns& found = FindColumnRuns(request);
  auto run = found.runs.begin();
  if (found.dc_shown) {
    add(run->column, values_[0], values_[0], false);
    ++run;
  }
  for (; run != found.runs.end(); ++run) {
    const MinMax extremes = Extremes(std::span(values_).subspan(run->first, run->count));
    add(run->column, extremes.minimum, extremes.maximum, run->count > 1);
  }
}

}  // namespace korvane
