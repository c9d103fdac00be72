#pragma once

#include <span>

#include "wave/measure/sample_run.h"

namespace korvane {

// Each of these is one pass over a channel or over any contiguous series of doubles. An empty run gives zeros.

struct MinMax {
  double minimum = 0;
  double maximum = 0;
};

/// How the samples lie about their mean.
struct MeanLevels {
  double mean = 0;
  double low = 0;   ///< Mean of the samples strictly below the mean; not a number if there are none.
  double high = 0;  ///< Likewise above.
  double deviation = 0;

  /// The levels `sensitivity` of the way from the mean to the low and the high level.
  double low_threshold(double sensitivity) const { return mean - sensitivity * (mean - low); }
  double high_threshold(double sensitivity) const { return mean + sensitivity * (high - mean); }
};

MinMax SampleMinMax(const SampleRun& samples);
/// The extremes of each run of `group` samples from the first on; the last run may be shorter. Writes as many as
/// `extremes` holds or the samples give, and returns how many that is. A summary of a long track is built from these.
std::size_t GroupExtremes(const SampleRun& samples, std::size_t group, std::span<MinMax> extremes);
/// GroupExtremes of both of two interleaved channels in one pass: `first` gets the first channel's, `second` the
/// other's. Returns how many of each were written.
std::size_t PairGroupExtremes(SampleFormat format, std::span<const std::byte> interleaved, std::size_t group,
                              std::span<MinMax> first, std::span<MinMax> second);
double SampleMean(const SampleRun& samples);
double SampleRms(const SampleRun& samples);
/// The population standard deviation about `mean`.
double MeasureSdev(const SampleRun& samples, double mean);
MeanLevels SplitMeanLevels(const SampleRun& samples, double mean);
/// How samples lie about their mean, and their RMS value.
struct Spread {
  MeanLevels levels;
  double rms = 0;
};
/// SplitMeanLevels and SampleRms, with the same results, in one pass where the samples are not bytes.
Spread SplitMeanLevelsAndRms(const SampleRun& samples, double mean);
/// The extremes of a channel, and how it lies about its mean.
struct ChannelSummary {
  MinMax extremes;
  MeanLevels levels;
};
/// SampleMinMax, SampleMean and SplitMeanLevels about that mean, in one pass where the samples are bytes.
ChannelSummary SummariseChannel(const SampleRun& samples);
/// The largest difference between two successive samples.
double LargestStep(const SampleRun& samples);

/// Multiplies in place.
void ScaleSamples(std::span<double> samples, double factor);

}  // namespace korvane
