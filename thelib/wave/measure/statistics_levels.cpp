#include "wave/measure/statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>

// How samples lie about their mean. The simd pragmas allow the sums to be formed in any order, without which they
// cannot be vectorised.

namespace korvane {
namespace {

template <typename Run>
constexpr bool kIsSeries = std::is_same_v<Run, TypedRun<double, 1>>;

// A byte has 256 values: counting them first leaves 256 terms to sum in place of one per sample, for the mean and the
// extremes as well as for the levels. Four tables keep successive increments of one value from waiting on each other.
// The sums are whole numbers, so mean and levels come out exact.
template <typename Run>
class ByteCounts {
 public:
  explicit ByteCounts(Run run) : size_(run.size()) {
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    const auto slot = [&run](std::size_t i) { return static_cast<std::uint8_t>(run.raw(i)); };
    std::size_t i = 0;
    for (; i + 4 <= run.size(); i += 4) {
      ++tables[0][slot(i)];
      ++tables[1][slot(i + 1)];
      ++tables[2][slot(i + 2)];
      ++tables[3][slot(i + 3)];
    }
    for (; i < run.size(); ++i) ++tables[0][slot(i)];
    for (std::size_t value = 0; value < 256; ++value) {
      counts_[value] = std::uint64_t{tables[0][value]} + tables[1][value] + tables[2][value] + tables[3][value];
    }
  }

  /// As Sum() / size.
  double Mean() const {
    std::int64_t sum = 0;
    ForEachValue([&](Sample sample, std::uint64_t count) { sum += static_cast<std::int64_t>(count) * sample; });
    return static_cast<double>(sum) / static_cast<double>(size_);
  }

  MinMax Extremes() const {
    std::optional<MinMax> found;
    ForEachValue([&](Sample sample, std::uint64_t) {
      const auto value = static_cast<double>(sample);
      found = found ? MinMax{std::min(found->minimum, value), std::max(found->maximum, value)} : MinMax{value, value};
    });
    return found.value_or(MinMax{});
  }

  MeanLevels Levels(double mean) const {
    std::int64_t sum_below = 0;
    std::int64_t sum_above = 0;
    std::uint64_t count_below = 0;
    std::uint64_t count_above = 0;
    double squares = 0;
    ForEachValue([&](Sample sample, std::uint64_t count) {
      const double distance = sample - mean;
      squares += static_cast<double>(count) * distance * distance;
      if (distance < 0) {
        sum_below += static_cast<std::int64_t>(count) * sample;
        count_below += count;
      } else if (distance > 0) {
        sum_above += static_cast<std::int64_t>(count) * sample;
        count_above += count;
      }
    });
    // Without samples on a side its level is 0 / 0, not a number, as the general formula gives.
    return {.mean = mean,
            .low = static_cast<double>(sum_below) / static_cast<double>(count_below),
            .high = static_cast<double>(sum_above) / static_cast<double>(count_above),
            .deviation = std::sqrt(squares / static_cast<double>(size_))};
  }

 private:
  using Sample = typename Run::Sample;

  template <typename Action>
  void ForEachValue(Action action) const {
    for (std::size_t value = 0; value < 256; ++value) {
      if (counts_[value] != 0) action(static_cast<Sample>(value), counts_[value]);
    }
  }

  std::size_t size_;
  std::array<std::uint64_t, 256> counts_{};
};

/// With `kWithPower`, the sum of the squares of the samples too, which SumOfSquares(run, 0) forms from the same terms
/// in the same lanes of the same loop: the RMS value comes out the same, without a pass of its own.
template <bool kWithPower, typename Run>
Spread SplitSpread(Run run, double mean) {
  if constexpr (kIsSeries<Run>) {
    SeriesSpread spread(mean);
    spread.Add({reinterpret_cast<const double*>(run.data()), run.size()});
    Spread result = spread.Result();
    if constexpr (!kWithPower) result.rms = 0;
    return result;
  }
  double distances = 0;
  double balance = 0;
  double squares = 0;
  double count_above = 0;
  double count_below = 0;
  double power = 0;
#pragma omp simd reduction(+ : distances, balance, squares, count_above, count_below, power)
  for (std::size_t i = 0; i < run.size(); ++i) {
    const double distance = run[i] - mean;
    distances += std::abs(distance);
    balance += distance;
    squares += distance * distance;
    count_above += distance > 0 ? 1.0 : 0.0;
    count_below += distance < 0 ? 1.0 : 0.0;
    if constexpr (kWithPower) power += run[i] * run[i];
  }
  const auto count = static_cast<double>(run.size());
  return {.levels = {.mean = mean,
                     .low = mean - (distances - balance) / 2 / count_below,
                     .high = mean + (distances + balance) / 2 / count_above,
                     .deviation = std::sqrt(squares / count)},
          .rms = kWithPower ? std::sqrt(power / count) : 0};
}

template <typename Run>
MeanLevels Split(Run run, double mean) {
  return SplitSpread<false>(run, mean).levels;
}

}  // namespace

MeanLevels SplitMeanLevels(const SampleRun& samples, double mean) {
  if (samples.empty()) return {};
  return samples.Visit([mean](auto run) {
    if constexpr (sizeof(typename decltype(run)::Sample) == 1)
      return ByteCounts(run).Levels(mean);
    else
      return Split(run, mean);
  });
}

Spread SplitMeanLevelsAndRms(const SampleRun& samples, double mean) {
  if (samples.empty()) return {};
  return samples.Visit([&samples, mean](auto run) {
    if constexpr (sizeof(typename decltype(run)::Sample) == 1)
      return Spread{ByteCounts(run).Levels(mean), SampleRms(samples)};
    else
      return SplitSpread<true>(run, mean);
  });
}

ChannelSummary SummariseChannel(const SampleRun& samples) {
  if (samples.empty()) return {};
  return samples.Visit([&samples](auto run) {
    if constexpr (sizeof(typename decltype(run)::Sample) == 1) {
      const ByteCounts counts(run);
      return ChannelSummary{counts.Extremes(), counts.Levels(counts.Mean())};
    } else {
      return ChannelSummary{SampleMinMax(samples), Split(run, SampleMean(samples))};
    }
  });
}

}  // namespace korvane
