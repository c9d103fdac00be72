#include "wavefile/tracks/wave_2d_track.h"

#include <algorithm>
#include <cmath>

namespace korvane {

Wave2DTrack::Wave2DTrack(std::string name, WaveTrackInfo info, std::size_t point_count, TrackRange x_range,
                         TrackRange y_range)
    : AbsWaveTrack(std::move(name), std::move(info)), x_range_(x_range), y_range_(y_range), points_(point_count) {}

double Wave2DTrack::GetSampleInterval(double fallback) const {
  return written_ ? std::abs(x_range_.end - x_range_.start) / static_cast<double>(points_.size()) : fallback;
}

template <class PointAt>
bool Wave2DTrack::Store(std::size_t first, std::size_t count, PointAt point_at) {
  if (count == 0) return true;
  if (first > points_.size() || count > points_.size() - first) return false;
  for (std::size_t i = 0; i < count; ++i) points_[first + i] = point_at(i);
  written_ = true;
  return true;
}

bool Wave2DTrack::SetPairs(std::span<const double> x, std::span<const double> y, std::size_t first) {
  return Store(first, std::min(x.size(), y.size()), [&](std::size_t i) { return XyPoint{x[i], y[i]}; });
}

bool Wave2DTrack::SetPairsFromInts(std::span<const std::int32_t> x, std::span<const std::int32_t> y,
                                   std::size_t first) {
  return Store(first, std::min(x.size(), y.size()), [&](std::size_t i) {
    return XyPoint{static_cast<double>(x[i]), static_cast<double>(y[i])};
  });
}

bool Wave2DTrack::SetPairsRaw(std::span<const XyPoint> pairs, std::size_t first) {
  return Store(first, pairs.size(), [&](std::size_t i) { return pairs[i]; });
}

std::optional<XyPoint> Wave2DTrack::FindNearestPair(XyPoint near) const {
  if (!written_) return std::nullopt;
  return *std::ranges::min_element(
      points_, {}, [&](const XyPoint& point) { return std::abs(point.x - near.x) + std::abs(point.y - near.y); });
}

bool Wave2DTrack::Build2DPoints(plot2dpoints& request) {
  if (written_) request.points = points_;
  return written_;
}

}  // namespace korvane
