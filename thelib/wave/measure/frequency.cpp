#include "wave/measure/frequency.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>

#include "wave/eight_codes.h"
#include "wave/measure/marks.h"
#include "wave/measure/sample_scan.h"

namespace korvane {
namespace {

constexpr std::size_t kMaxFftLength = 262144;
constexpr double kShortestCountedPeriod = 25;

/// Walks once over the means of neighbouring samples, which are less noisy than the samples.
template <typename Run>
class PairWalk {
 public:
  explicit PairWalk(Run run) : run_(run) {}

  double PairMean(std::size_t index) const {
    if constexpr (std::is_integral_v<typename Run::Sample>) {
      // Integer samples have an integer mean, truncated toward zero.
      const std::int64_t mean = (std::int64_t{run_.raw(index)} + run_.raw(index + 1)) / 2;
      return static_cast<double>(mean);
    } else {
      return (run_[index] + run_[index + 1]) / 2;
    }
  }

  /// Moves on to the next pair whose mean satisfies `reached`; false at the end of the channel.
  template <typename Condition>
  bool Until(Condition reached) {
    while (next_ + 1 < run_.size()) {
      if (reached(PairMean(next_++))) return true;
    }
    return false;
  }
  bool RiseTo(double level) {
    if constexpr (kIsShortWholeRun<Run>) return Found(FirstPairReaching(run_, next_, WholeReach::AtOrAbove(level)));
    return Until([level](double value) { return value >= level; });
  }
  bool FallTo(double level) {
    if constexpr (kIsShortWholeRun<Run>) return Found(FirstPairReaching(run_, next_, WholeReach::AtOrBelow(level)));
    return Until([level](double value) { return value <= level; });
  }
  bool LeaveBand(double low, double high) {
    if constexpr (kIsShortWholeRun<Run>) {
      return Found(FirstPairReaching(run_, next_, WholeReach::AtOrBelow(low), WholeReach::AtOrAbove(high)));
    }
    return Until([low, high](double value) { return value <= low || value >= high; });
  }

  std::size_t position() const { return next_ - 1; }
  double value() const { return PairMean(position()); }

 private:
  /// Where Until() would leave the walk, from the place that a scan for the same pair has found, the last if none.
  bool Found(std::size_t at) {
    if (at + 1 < run_.size()) {
      next_ = at + 1;
      return true;
    }
    next_ = std::max(next_, at);
    return false;
  }

  Run run_;
  std::size_t next_ = 0;
};

/// The rising crossings of the mean, with a full swing through both thresholds between any two.
template <typename Run>
MarkList MeanCrossings(Run run, double mean, double low, double high) {
  MarkList crossings;
  PairWalk walk(run);
  if (!walk.RiseTo(mean)) return crossings;

  // Nothing is known of the swing before the frame. A frame may begin above the mean, which is no crossing, or on a
  // falling edge, where noise makes one.
  const bool began_above = walk.position() == 0 && !(run[0] <= mean && run[0] < run[1]);
  if (!began_above) {
    crossings.push_back(walk.position());
    if (!walk.LeaveBand(low, high)) return crossings;
    if (walk.value() < high) crossings.clear();
  }
  bool armed = (!began_above && crossings.empty()) || (walk.FallTo(mean) && walk.FallTo(low));
  while (armed && walk.RiseTo(mean)) {
    crossings.push_back(walk.position());
    armed = !crossings.full() && walk.RiseTo(high) && walk.FallTo(mean) && walk.FallTo(low);
  }
  return crossings;
}

/// Whether the signal really crossed `threshold` where `walk` first reached it. A frame may begin beyond the threshold,
/// or just inside it on the way to the mean, where noise makes a crossing that never gets to `level`.
template <typename Run>
bool IsRealFirstCrossing(PairWalk<Run> walk, double mean, double threshold, double level) {
  if (walk.position() == 0) return false;
  const double first = walk.PairMean(0);
  if (std::abs(first - mean) < std::abs(first - threshold)) return true;
  if (!walk.LeaveBand(std::min(mean, level), std::max(mean, level))) return false;
  return level > mean ? walk.value() >= level : walk.value() <= level;
}

/// The crossings of the threshold that is reached first, with a visit to the other one between any two.
template <typename Run>
MarkList ThresholdCrossings(Run run, const MeanLevels& levels, double low, double high) {
  MarkList crossings;
  PairWalk walk(run);
  if (!walk.LeaveBand(low, high)) return crossings;
  const bool rising = walk.value() >= high;
  if (IsRealFirstCrossing(walk, levels.mean, rising ? high : low, rising ? levels.high : levels.low)) {
    crossings.push_back(walk.position());
  }
  while (!crossings.full() &&
         (rising ? walk.FallTo(low) && walk.RiseTo(high) : walk.RiseTo(high) && walk.FallTo(low))) {
    crossings.push_back(walk.position());
  }
  return crossings;
}

/// The period in samples, not rounded; 0 with fewer than two crossings.
double CountLevelCrossings(const SampleRun& samples, const MeanLevels& levels, const MeasureSettings& settings) {
  const double low = levels.low_threshold(settings.sensitivity);
  const double high = levels.high_threshold(settings.sensitivity);
  const MarkList crossings = samples.Visit([&](auto run) {
    return settings.enhanced_detector ? MeanCrossings(run, levels.mean, low, high)
                                      : ThresholdCrossings(run, levels, low, high);
  });
  MarkList periods;
  for (std::size_t i = 1; i < crossings.size(); ++i) periods.push_back(crossings[i] - crossings[i - 1]);
  return RobustPeriodAverage(periods);
}

/// From the first crossing of the mean: 0 to 360 if it rises, -180 to 180 if it falls. Noise about the mean makes
/// crossings of its own where a frame begins there, so a crossing after which the signal swings to the far threshold
/// does not count. The crossings up to that swing need no walk of their own: in its direction they swing the same way,
/// against it they are confirmed by it.
template <typename Run>
double PhaseOfFirstSample(Run run, double mean, double low, double high, std::size_t period) {
  bool refuted_rises = false;
  std::size_t refuted_until = 0;
  for (std::size_t i = 0; i + 1 < run.size(); ++i) {
    const bool rises = run[i] <= mean && mean <= run[i + 1];
    const bool falls = run[i] >= mean && mean >= run[i + 1];
    if (!rises && !falls) continue;
    bool real = true;
    if (i < refuted_until) {
      real = rises != refuted_rises;
    } else {
      std::size_t j = i + 1;
      while (j < run.size() && run[j] > low && run[j] < high) ++j;
      real = j == run.size() || (rises ? run[j] >= high : run[j] <= low);
      if (!real) {
        refuted_rises = rises;
        refuted_until = j;
      }
    }
    if (!real) continue;
    const double lead = 360.0 * static_cast<double>(i % period + 1) / static_cast<double>(period);
    if (!rises) return 180 - lead;
    return i % period == 0 ? 0 : 360 - lead;
  }
  return 0;
}

/// The samples about their mean, windowed.
template <typename Run>
[[gnu::always_inline]] inline void LoadCentered(Run run, double mean, std::span<const double> window,
                                                std::span<double> re) {
#pragma omp simd
  for (std::size_t i = 0; i < window.size(); ++i) re[i] = (run[i] - mean) * window[i];
}

/// Of `power`, in order: the largest value that is at least 0, and the last bin that has it.
[[gnu::always_inline]] inline std::pair<std::size_t, double> LastLargest(std::span<const double> re,
                                                                         std::span<const double> im) {
  const auto power = [&](std::size_t bin) { return re[bin] * re[bin] + im[bin] * im[bin]; };
  double largest = 0;
#pragma omp simd reduction(max : largest)
  for (std::size_t bin = 0; bin < re.size(); ++bin) largest = power(bin) > largest ? power(bin) : largest;
  std::size_t bin = re.size();
  while (bin > 0 && !(power(bin - 1) == largest)) --bin;
  return {bin == 0 ? 0 : bin - 1, largest};
}

#if defined(__x86_64__)
// Without fused products, which would make these sums differ from those of the other processors.
template <typename Run>
[[gnu::target("avx2")]] void LoadCenteredWide(Run run, double mean, std::span<const double> window,
                                              std::span<double> re) {
  LoadCentered(run, mean, window, re);
}

/// LoadCentered() of 8-bit codes, eight at a time, each code less the mean and times the window, as there, so the
/// values are the same.
template <typename Sample, std::size_t kStride>
requires(sizeof(Sample) == 1 && (kStride == 1 || kStride == 2))
    [[gnu::target("avx2")]] void LoadCenteredWide(TypedRun<Sample, kStride> run, double mean,
                                                  std::span<const double> window, std::span<double> re) {
  const __m256d means = _mm256_set1_pd(mean);
  const std::size_t count = std::min(window.size(), run.size());
  std::size_t i = 0;
  for (; i + 8 < count; i += 8) {
    const auto [low, high] = EightCodes<Sample, kStride>(run.data() + i * kStride);
    _mm256_storeu_pd(re.data() + i, _mm256_mul_pd(_mm256_sub_pd(low, means), _mm256_loadu_pd(window.data() + i)));
    _mm256_storeu_pd(re.data() + i + 4,
                     _mm256_mul_pd(_mm256_sub_pd(high, means), _mm256_loadu_pd(window.data() + i + 4)));
  }
  LoadCentered(run.Part(i, window.size() - i), mean, window.subspan(i), re.subspan(i));
}

[[gnu::target("avx2")]] std::pair<std::size_t, double> LastLargestWide(std::span<const double> re,
                                                                       std::span<const double> im) {
  return LastLargest(re, im);
}
#endif

/// The bin of the largest power: the last of equals.
std::pair<std::size_t, double> FindPeak(std::span<const double> re, std::span<const double> im) {
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) return LastLargestWide(re, im);
#endif
  return LastLargest(re, im);
}

}  // namespace

void CenterSamples(const SampleRun& samples, std::size_t first, double mean, std::span<const double> window,
                   std::span<double> to) {
  samples.Visit([&](auto run) {
    const auto part = run.Part(first, to.size());
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) return LoadCenteredWide(part, mean, window, to);
#endif
    LoadCentered(part, mean, window, to);
  });
}

void FftWorkInfo::Resize(std::size_t sample_count) {
  const std::size_t used = std::min(sample_count, kMaxFftLength);
  if (window_ && window_->values.size() == used) return;
  window_ = CachedWindow(WindowType::kBlackman, used, 0);
  re_.resize(std::bit_ceil(used));
  im_.resize(re_.size() / 2 + 1);
}

double FftWorkInfo::FftPeakFrequency(const SampleRun& samples, std::uint32_t sample_rate, double mean,
                                     double min_amplitude, double period) {
  if (samples.size() < 2) return 0;
  Resize(samples.size());
  const std::span<const double> window = window_->values;
  const std::span<double> re = re_;
  const auto load = [&](std::size_t first, std::span<double> to) {
    CenterSamples(samples, first, mean, window.subspan(first, to.size()), to);
  };
  const double scale = static_cast<double>(window.size()) * window_->mean;
  const double least_amplitude_power = min_amplitude > 0 ? std::pow(min_amplitude * scale / 2, 2) : -1;
  std::optional<LargestBinSearch::Peak> peak;
  if (period > 0) {
    // The search sums them a block at a time as they are made, while the block is in the first cache.
    // Passed by reference, which takes no memory of its own.
    peak = search_.Find(window.size(), std::cref(load), re.size(), static_cast<double>(re.size()) / period,
                        least_amplitude_power);
  }
  if (!peak) {
    load(0, re.first(window.size()));
    engine_.Forward(re_, re_, im_, 1, window.size());
    const auto [bin, power] = FindPeak(re.first(re.size() / 2), std::span(im_).first(re.size() / 2));
    peak = {bin, power};
  }
  const double amplitude = 2 * std::sqrt(peak->power) / scale;
  return amplitude >= min_amplitude ? static_cast<double>(peak->bin) * sample_rate / static_cast<double>(re.size()) : 0;
}

void MeasureSoftFrequency(const SampleRun& samples, const MeanLevels& levels, std::uint32_t sample_rate,
                          double min_amplitude, const MeasureSettings& settings, FftWorkInfo& work,
                          Measurements& measured) {
  const double period = CountLevelCrossings(samples, levels, settings);
  const auto whole_period = static_cast<std::size_t>(std::lround(period));
  if (whole_period == 0) return;
  measured.fft_frequency_hz = work.FftPeakFrequency(samples, sample_rate, levels.mean, min_amplitude, period);
  measured.frequency_hz = period < kShortestCountedPeriod ? measured.fft_frequency_hz : sample_rate / period;
  measured.frequency_valid = measured.frequency_hz > 0;
  if (!measured.frequency_valid) return;
  const double low = levels.low_threshold(settings.sensitivity);
  const double high = levels.high_threshold(settings.sensitivity);
  measured.phase_degrees =
      samples.Visit([&](auto run) { return PhaseOfFirstSample(run, levels.mean, low, high, whole_period); });
}

}  // namespace korvane
