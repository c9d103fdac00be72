#pragma once

#include <array>
#include <cstdint>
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
  /// A run of points, side by side, that falls into one column of a logarithmic envelope.
  struct ColumnRun {
    int column;
    std::uint32_t first;
    std::uint32_t count;
  };
  /// Which points fall into which columns depends on the layout alone, not on the values: kept for the two latest
  /// layouts, those of the plot and of its position bar.
  struct ColumnRuns {
    double x_from = 0;
    double x_to = 0;
    double first_x = 0;
    double last_x = 0;
    int capacity = -1;
    bool dc_shown = false;  ///< Whether point 0 is shown, in the column of the first run.
    std::vector<ColumnRun> runs;

    bool Fits(const plotpoints& request) const;
  };

  void Fill(plotpoints& request) override;
  void FillLogarithmic(plotpoints& request);
  const ColumnRuns& FindColumnRuns(const plotpoints& request);

  double x_start_;
  double x_span_;
  LineDoubles values_;
  std::vector<double> log_positions_;  ///< Empty when x starts below 0. Point 0, the DC bin, is put at 1 Hz.
  bool written_ = false;
  std::array<ColumnRuns, 2> column_runs_;
  std::size_t latest_runs_ = 0;
};

}  // namespace korvane
