#include "wavefile/tracks/wave_log_track.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

void WaveLogTrack::FillLogarithmic(plotpoints& request) const {
  const double last_column = request.capacity() - 1;
  const double window = request.x_to - request.x_from;
  request.samples_per_column = 0;
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const double x = log_positions_[i];
    if (!(request.first_x <= x && x <= request.last_x)) continue;
    const auto column = static_cast<int>((x - request.x_from) * last_column / window);
    if (request.Add(column, values_[i], values_[i])) request.samples_per_column = 1;
  }
}

}  // namespace korvane
