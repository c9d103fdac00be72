#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "numeric/fft/fft_engine.h"
#include "numeric/fft/largest_bin.h"
#include "numeric/window/window.h"
#include "platform/line_aligned.h"
#include "wave/channel_info.h"
#include "wave/measure/measure_settings.h"
#include "wave/measure/statistics.h"

namespace korvane {

/// (sample - `mean`) * window of the samples from `first` on, as many as `to` and `window` hold, into `to`: what the
/// spectrum's peak is found in.
void CenterSamples(const SampleRun& samples, std::size_t first, double mean, std::span<const double> window,
                   std::span<double> to);

/// Work space of the frequency measurement, kept from frame to frame. For one thread at a time.
class FftWorkInfo {
 public:
  /// The frequency of the largest bin in a spectrum of the first 262144 samples; 0 if its amplitude is too small.
  /// A period in samples, where one is known, is where the peak is looked for first: a peak near it that clearly
  /// stands out is found without the transform, and is the same.
  double FftPeakFrequency(const SampleRun& samples, std::uint32_t sample_rate, double mean, double min_amplitude,
                          double period = 0);

 private:
  void Resize(std::size_t sample_count);

  FftEngine engine_;
  LargestBinSearch search_;
  std::shared_ptr<const WindowTable> window_;
  LineDoubles re_;
  LineDoubles im_;
};

/// Sets the frequencies and the phase of `measured`, which start out cleared and stay so without a period. The period
/// is the mean distance of the crossings, so it is good to a sample over all that it spans. Below 25 samples that is
/// too coarse and the spectrum's peak takes over. The phase counts in whole samples of the period rounded.
void MeasureSoftFrequency(const SampleRun& samples, const MeanLevels& levels, std::uint32_t sample_rate,
                          double min_amplitude, const MeasureSettings& settings, FftWorkInfo& work,
                          Measurements& measured);

}  // namespace korvane
