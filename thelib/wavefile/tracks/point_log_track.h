#pragma once

#include <span>
#include <vector>

#include "wavefile/tracks/envelope_track.h"

namespace korvane {

/// Results at frequencies of their own, such as a sweep's: (x, y) pairs, drawn over a linear or logarithmic x axis,
/// with the values plain or in decibels. It has a fixed number of pairs, or grows by appending.
class PointLogTrack final : public EnvelopeTrack {
 public:
  /// All pairs are (0, 0) until written.
  PointLogTrack(std::string name, WaveTrackInfo info, std::size_t point_count);

  std::uint64_t GetLength() const override { return written_ ? pairs_.size() : 0; }
  /// From the x of the first pair to that of the last.
  std::optional<TrackRange> GetXRange() const override;
  double GetSampleInterval(double fallback) const override;

  /// Stores the pairs from `position` on. What lies beyond the track's length is dropped.
  void SetPairsRaw(std::span<const XyPoint> pairs, std::uint64_t position);
  /// Adds pairs after the last, whose x must rise.
  void AppendPairs(std::span<const XyPoint> pairs);
  /// Copies pairs from `first` on, and returns how many there were.
  std::size_t ReadPairs(std::span<XyPoint> destination, std::uint64_t first) const;

 private:
  std::optional<TrackRange> GetDrawnRange(bool log_x) const override;
  /// On a logarithmic axis a pair whose x is 0 or below lies at 10^0; in decibels a value of 0 or below is 0 dB.
  void Fill(plotpoints& request) override;

  std::vector<XyPoint> pairs_;
  std::vector<double> log_x_;
  std::vector<double> decibels_;
  bool written_ = false;
};

}  // namespace korvane
