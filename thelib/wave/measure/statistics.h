#pragma once

#include <cstddef>
#include <cstdint>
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
/// MeasureSdev of a series of doubles about `mean`, summed a stretch at a time, with the result of the whole series to
/// the last bit. The stretches need not be kept: a series that can be made again, such as a channel's volts from its
/// codes, is summed from a small buffer that stays in the first cache instead of from the whole series.
class SeriesSquares {
 public:
  explicit SeriesSquares(double mean) : mean_(mean) {}
  void Add(std::span<const double> stretch);
  /// `first.Add(a)` and `second.Add(b)`, with the same sums, in about the time of one: the additions of each sum wait
  /// on those before, and the two sums wait side by side as far as both stretches go.
  static void AddBoth(SeriesSquares& first, std::span<const double> a, SeriesSquares& second,
                      std::span<const double> b);
  /// The deviation of the values added; 0 for none.
  double Deviation() const;

  /// How the codes of a channel become the values that AddBothCodes() sums: scale * code + shift, then times sign,
  /// each step rounded as it stands, which is how a frame makes volts of its codes (and an inverted channel of those).
  struct CodeValues {
    double scale = 1;
    double shift = 0;
    double sign = 1;
  };
  /// `first.Add()` and `second.Add()` of the values of the first `count` instants of two channels of whole-number
  /// codes interleaved in `codes`, without writing them out: of the first channel to `first`, of the second to
  /// `second`. Returns how many it added of each: `count` rounded down to an even number, or none where the format
  /// is not one of 8 or 16 bits, the sums took an odd count before, or the processor lacks AVX2.
  static std::size_t AddBothCodes(SeriesSquares& first, const CodeValues& first_values, SeriesSquares& second,
                                  const CodeValues& second_values, SampleFormat format, const std::byte* codes,
                                  std::size_t count);

 private:
  typedef double Pair __attribute__((vector_size(16)));
  // Those at even places of the series in the first lane, those at odd places in the second, as in MeasureSdev.
  double mean_;
  Pair sum_{};
  std::size_t count_ = 0;
};
MeanLevels SplitMeanLevels(const SampleRun& samples, double mean);
/// How samples lie about their mean, and their RMS value.
struct Spread {
  MeanLevels levels;
  double rms = 0;
};
/// SplitMeanLevels and SampleRms, with the same results, in one pass where the samples are not bytes.
Spread SplitMeanLevelsAndRms(const SampleRun& samples, double mean);
/// SplitMeanLevelsAndRms of a series of doubles about `mean`, and SampleMean of its first `prefix` values, summed a
/// stretch at a time as the series is made, so that each stretch is summed while it is still in the cache. The results
/// are those of the whole series, to the last bit.
class SeriesSpread {
 public:
  explicit SeriesSpread(double mean, std::size_t prefix = 0) : mean_(mean), prefix_(prefix) {}
  void Add(std::span<const double> stretch);
  /// `first.Add(a)` and `second.Add(b)`, with the same sums. Stretches as long as each other, each from an even place
  /// of its series and wholly within its prefix or beyond it, are summed side by side in the lanes of one vector,
  /// which takes little more than the time of one; any others one after the other.
  static void AddBoth(SeriesSpread& first, std::span<const double> a, SeriesSpread& second, std::span<const double> b);
  Spread Result() const;
  /// Of the first `prefix` values, or of those added if fewer.
  double PrefixMean() const;

 private:
  template <bool kInPrefix>
  void AddPart(std::span<const double> part);
  /// Whether Add() of `stretch` would sum it in whole pairs from an even place, all of it within the prefix or beyond.
  bool Pairable(std::span<const double> stretch) const {
    return count_ % 2 == 0 && stretch.size() % 2 == 0 &&
           (count_ >= prefix_ || count_ + stretch.size() <= prefix_ || stretch.empty());
  }
  bool InPrefix() const { return count_ < prefix_; }
  static void AddSideBySide(SeriesSpread& first, std::span<const double> a, SeriesSpread& second,
                            std::span<const double> b);

  typedef double Pair __attribute__((vector_size(16)));
  typedef std::int64_t Count __attribute__((vector_size(16)));
  // Those at even places of the series are summed in the first lane, those at odd places in the second, each in
  // order: the order of the vector loops of a pass over the whole series, whose lanes are added last.
  double mean_;
  std::size_t prefix_;
  Pair distances_{};  ///< Of |x - mean|.
  Pair balance_{};    ///< Of x - mean.
  Pair squares_{};    ///< Of (x - mean)^2.
  Pair power_{};      ///< Of x^2.
  Pair prefix_sum_{};
  Count above_{};  ///< How many lie above the mean, counted down.
  Count below_{};
  std::size_t count_ = 0;
};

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
