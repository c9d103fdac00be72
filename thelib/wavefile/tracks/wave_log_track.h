#pragma once

#include <vector>

#include "platform/line_aligned.h"
#include "wavefile/tracks/envelope_track.h"

namespace korvane {

/// A spectrum: a fixed number of doubles over a frequency axis that may be shown linear or logarithmic.
class WaveLogTrack final : public EnvelopeTrack {
 public:
  /// Point i lies at x_start + i * x_span / point_count.
  WaveLogTrack(std::string name, WaveTrackInfo info, std::size_t point_count, double x_start, double x_span);

  std::uint64_t GetLength() const override { return written_ ? values_.size() : 0; }
  std::optional<TrackRange> GetXRange() const override { return TrackRange{x_start_, x_start_ + x_span_}; }
  double GetSampleInterval(double fallback) const override;

  /// Takes doubles whatever the sample format says, and refuses more than fit.
  bool WriteSamples(TrackSamples samples, std::uint64_t position) override;
  std::size_t ReadBlock(std::span<double> destination, std::uint64_t first) override;
  /// Lets `swap` exchange the values for as many new ones in place of a copy, and takes them as written if it answers
  /// true.
  template <class Swap>
  bool SwapValues(Swap swap) {
    if (!swap(values_)) return false;
    written_ = true;
    MarkStale();
    return true;
  }

 private:
  std::optional<TrackRange> GetDrawnRange(bool log_x) const override;
  void Fill(plotpoints& request) override;
  void FillLogarithmic(plotpoints& request) const;

  double x_start_;
  double x_span_;
  LineDoubles values_;
  std::vector<double> log_positions_;  ///< Empty when x starts below 0. Point 0, the DC bin, is put at 1 Hz.
  bool written_ = false;
};

}  // namespace korvane
