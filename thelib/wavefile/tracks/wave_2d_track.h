#pragma once

#include <vector>

#include "wavefile/tracks/abs_wave_track.h"

namespace korvane {

/// An X-Y figure: a fixed number of points, all (0, 0) until written. Writes that do not fit are refused.
class Wave2DTrack final : public AbsWaveTrack {
 public:
  Wave2DTrack(std::string name, WaveTrackInfo info, std::size_t point_count, TrackRange x_range, TrackRange y_range);

  std::uint64_t GetLength() const override { return written_ ? points_.size() : 0; }
  std::optional<TrackRange> GetXRange() const override { return x_range_; }
  TrackRange y_range() const { return y_range_; }
  double GetSampleInterval(double fallback) const override;

  /// Stores (x[i], y[i]) from point `first` on, as far as both reach.
  bool SetPairs(std::span<const double> x, std::span<const double> y, std::size_t first);
  bool SetPairsFromInts(std::span<const std::int32_t> x, std::span<const std::int32_t> y, std::size_t first);
  bool SetPairsRaw(std::span<const XyPoint> pairs, std::size_t first);

  /// The point with the smallest |dx| + |dy|, the earliest of equals.
  std::optional<XyPoint> FindNearestPair(XyPoint near) const;
  bool Build2DPoints(plot2dpoints& request) override;

 private:
  template <class PointAt>
  bool Store(std::size_t first, std::size_t count, PointAt point_at);

  TrackRange x_range_;
  TrackRange y_range_;
  std::vector<XyPoint> points_;
  bool written_ = false;
};

}  // namespace korvane
