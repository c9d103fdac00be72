#include "wave/measure/statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

/// The sums of SplitSpread over samples of 16 bits, in the order that a vector loop of eight lanes gives them: sample
/// `i` of the whole eights in lane `i % 8`, the rest in lane 0, each lane in order, and the lanes added one after
/// another last. Of a channel between the samples of another, the whole eights end before its last sample, which a
/// vector of the last eight would read past. The sums are written out in that order, so that they do not depend on
/// how a compiler makes the loop into vectors; the bits are those of the loop that left that to the compiler.
struct LaneSums {
  static constexpr std::size_t kLanes = 8;
  std::array<double, kLanes> distances{};
  std::array<double, kLanes> balance{};
  std::array<double, kLanes> squares{};
  std::array<double, kLanes> power{};
  std::array<std::int64_t, kLanes> above{};  ///< Whole numbers, which come out the same in any order.
  std::array<std::int64_t, kLanes> below{};

  /// How many samples the lanes take side by side.
  template <typename Run>
  static std::size_t InLanes(Run run) {
    const std::size_t whole = Run::kSpacing == 1 ? run.size() : std::max<std::size_t>(run.size(), 1) - 1;
    return whole / kLanes * kLanes;
  }

  template <bool kWithPower>
  [[gnu::always_inline]] void Add(std::size_t lane, double x, double mean) {
    const double distance = x - mean;
    distances[lane] += std::abs(distance);
    balance[lane] += distance;
    squares[lane] += distance * distance;
    above[lane] += distance > 0;
    below[lane] += distance < 0;
    if constexpr (kWithPower) power[lane] += x * x;
  }

  template <bool kWithPower>
  Spread Result(std::size_t count, double mean) const {
    const auto total = [](const std::array<double, kLanes>& lanes) {
      double sum = 0;
      for (const double lane : lanes) sum += lane;
      return sum;
    };
    const auto counted = [](const std::array<std::int64_t, kLanes>& lanes) {
      std::int64_t sum = 0;
      for (const std::int64_t lane : lanes) sum += lane;
      return static_cast<double>(sum);
    };
    const double all_distances = total(distances), all_balance = total(balance);
    const auto n = static_cast<double>(count);
    return {.levels = {.mean = mean,
                       .low = mean - (all_distances - all_balance) / 2 / counted(below),
                       .high = mean + (all_distances + all_balance) / 2 / counted(above),
                       .deviation = std::sqrt(total(squares) / n)},
            .rms = kWithPower ? std::sqrt(total(power) / n) : 0};
  }
};

template <typename Run>
constexpr bool kIsWordRun = std::is_integral_v<typename Run::Sample> && sizeof(typename Run::Sample) == 2;

template <bool kWithPower, typename Run>
Spread SplitSpreadInLanes(Run run, double mean) {
  LaneSums sums;
  const std::size_t in_lanes = LaneSums::InLanes(run);
  for (std::size_t i = 0; i < in_lanes; i += LaneSums::kLanes) {
    for (std::size_t lane = 0; lane < LaneSums::kLanes; ++lane) sums.Add<kWithPower>(lane, run[i + lane], mean);
  }
  for (std::size_t i = in_lanes; i < run.size(); ++i) sums.Add<kWithPower>(0, run[i], mean);
  return sums.Result<kWithPower>(run.size(), mean);
}

#if defined(__x86_64__)
/// SplitSpreadInLanes with the eight lanes in two vectors of four, each step as there and none fused into a
/// multiply-add.
template <bool kWithPower, typename Run>
[[gnu::target("avx2")]] Spread SplitSpreadWide(Run run, double mean) {
  using Sample = typename Run::Sample;
  constexpr std::size_t kStride = Run::kSpacing;
  const __m256d centre = _mm256_set1_pd(mean);
  const __m256d magnitude_bits = _mm256_castsi256_pd(_mm256_set1_epi64x(std::numeric_limits<std::int64_t>::max()));
  __m256d distances[2] = {_mm256_setzero_pd(), _mm256_setzero_pd()};
  __m256d balance[2] = {distances[0], distances[0]};
  __m256d squares[2] = {distances[0], distances[0]};
  __m256d power[2] = {distances[0], distances[0]};
  __m256i above[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
  __m256i below[2] = {above[0], above[0]};
  const std::size_t in_lanes = LaneSums::InLanes(run);
  const std::byte* const data = run.data();
  for (std::size_t i = 0; i < in_lanes; i += LaneSums::kLanes) {
    // Eight samples as eight 32-bit numbers.
    __m256i whole;
    if constexpr (kStride == 2) {
      // The other channel's samples lie in the upper halves of the 32-bit places.
      const __m256i pairs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i * 2 * sizeof(Sample)));
      whole = std::is_signed_v<Sample> ? _mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 16)
                                       : _mm256_and_si256(pairs, _mm256_set1_epi32(0xFFFF));
    } else {
      const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i * sizeof(Sample)));
      whole = std::is_signed_v<Sample> ? _mm256_cvtepi16_epi32(eight) : _mm256_cvtepu16_epi32(eight);
    }
    const __m256d x[2] = {_mm256_cvtepi32_pd(_mm256_castsi256_si128(whole)),
                          _mm256_cvtepi32_pd(_mm256_extracti128_si256(whole, 1))};
    for (int half = 0; half < 2; ++half) {
      const __m256d distance = _mm256_sub_pd(x[half], centre);
      distances[half] = _mm256_add_pd(distances[half], _mm256_and_pd(distance, magnitude_bits));
      balance[half] = _mm256_add_pd(balance[half], distance);
      squares[half] = _mm256_add_pd(squares[half], _mm256_mul_pd(distance, distance));
      // All ones where true: counted down.
      above[half] =
          _mm256_add_epi64(above[half], _mm256_castpd_si256(_mm256_cmp_pd(distance, _mm256_setzero_pd(), _CMP_GT_OQ)));
      below[half] =
          _mm256_add_epi64(below[half], _mm256_castpd_si256(_mm256_cmp_pd(distance, _mm256_setzero_pd(), _CMP_LT_OQ)));
      if constexpr (kWithPower) power[half] = _mm256_add_pd(power[half], _mm256_mul_pd(x[half], x[half]));
    }
  }
  LaneSums sums;
  for (int half = 0; half < 2; ++half) {
    _mm256_storeu_pd(&sums.distances[4 * half], distances[half]);
    _mm256_storeu_pd(&sums.balance[4 * half], balance[half]);
    _mm256_storeu_pd(&sums.squares[4 * half], squares[half]);
    _mm256_storeu_pd(&sums.power[4 * half], power[half]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&sums.above[4 * half]), above[half]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&sums.below[4 * half]), below[half]);
  }
  for (std::size_t lane = 0; lane < LaneSums::kLanes; ++lane) {
    sums.above[lane] = -sums.above[lane];
    sums.below[lane] = -sums.below[lane];
  }
  for (std::size_t i = in_lanes; i < run.size(); ++i) sums.Add<kWithPower>(0, run[i], mean);
  return sums.Result<kWithPower>(run.size(), mean);
}
#endif

/// With `kWithPower`, the sum of the squares of the samples too, which SumOfSquares(run, 0) forms from the same terms
/// in the same lanes of the same loop: the RMS value comes out the same, without a pass of its own.
template <bool kWithPower, typename Run>
Spread SplitSpread(Run run, double mean) {
  if constexpr (kIsWordRun<Run>) {
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) return SplitSpreadWide<kWithPower>(run, mean);
#endif
    return SplitSpreadInLanes<kWithPower>(run, mean);
  }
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
