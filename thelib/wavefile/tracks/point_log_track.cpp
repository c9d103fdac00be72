#include "wavefile/tracks/point_log_track.h"

#include <algorithm>
#include <cmath>

#include "numeric/decibel.h"

namespace korvane {
namespace {

double Log10OrZero(double value) { return value > 0 ? std::log10(value) : 0; }
double DbOrZero(double amplitude) { return amplitude > 0 ? 20 * Log10(amplitude) : 0; }

}  // namespace

PointLogTrack::PointLogTrack(std::string name, WaveTrackInfo info, std::size_t point_count)
    : EnvelopeTrack(std::move(name), std::move(info)),
      pairs_(point_count),
      log_x_(point_count),
      decibels_(point_count) {}

std::optional<TrackRange> PointLogTrack::GetXRange() const {
  if (GetLength() == 0) return TrackRange{};
  return TrackRange{pairs_.front().x, pairs_.back().x};
}

double PointLogTrack::GetSampleInterval(double fallback) const {
  if (GetLength() == 0) return fallback;
  return (pairs_.back().x - pairs_.front().x) / static_cast<double>(pairs_.size());
}

void PointLogTrack::SetPairsRaw(std::span<const XyPoint> pairs, std::uint64_t position) {
  if (position < pairs_.size()) {
    const auto first = static_cast<std::size_t>(position);
    pairs = pairs.first(std::min(pairs.size(), pairs_.size() - first));
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      pairs_[first + i] = pairs[i];
      log_x_[first + i] = Log10OrZero(pairs[i].x);
      decibels_[first + i] = DbOrZero(pairs[i].y);
    }
  }
  written_ = true;
  MarkStale();
}

void PointLogTrack::AppendPairs(std::span<const XyPoint> pairs) {
  for (const XyPoint& pair : pairs) {
    pairs_.push_back(pair);
    log_x_.push_back(Log10OrZero(pair.x));
    decibels_.push_back(DbOrZero(pair.y));
  }
  written_ = true;
  MarkStale();
}

std::size_t PointLogTrack::ReadPairs(std::span<XyPoint> destination, std::uint64_t first) const {
  if (first >= pairs_.size()) return 0;
  const std::size_t count = std::min(destination.size(), pairs_.size() - static_cast<std::size_t>(first));
  std::copy_n(pairs_.begin() + static_cast<std::ptrdiff_t>(first), count, destination.begin());
  return count;
}

std::optional<TrackRange> PointLogTrack::GetDrawnRange(bool log_x) const {
  if (pairs_.empty()) return std::nullopt;
  if (log_x) return TrackRange{log_x_.front(), log_x_.back()};
  return GetXRange();
}

void PointLogTrack::Fill(plotpoints& request) {
  const double last_column = request.capacity() - 1;
  const double window = request.x_to - request.x_from;
  request.samples_per_column = 0;
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    const double x = request.log_x ? log_x_[i] : pairs_[i].x;
    if (!(request.first_x <= x && x <= request.last_x)) continue;
    const double y = request.log_values ? decibels_[i] : pairs_[i].y;
    const auto column = static_cast<int>((x - request.x_from) * last_column / window);
    if (request.Add(column, y, y)) request.samples_per_column = 1;
  }
}

}  // namespace korvane
