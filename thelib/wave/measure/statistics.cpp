#include "wave/measure/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Means and deviations. The simd pragmas allow the sums to be formed in any order, without which they cannot be
// vectorised.

namespace korvane {
namespace {

typedef double Pair __attribute__((vector_size(16)));
typedef std::int64_t PairBits __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));

/// A series of doubles is summed in two lanes, as a vector loop of two lanes sums it: the values at even places of the
/// series in the first lane, those at odd places in the second, each in order, and the lanes added last. Then the sums
/// come out the same whether the series is summed whole or a stretch at a time. `add(values, lanes)` adds the terms
/// of a pair of values to the lanes that `lanes` marks; `before` values of the series were added already.
template <typename Add>
[[gnu::always_inline]] inline void AddInLanes(const std::byte* data, std::size_t count, std::size_t before, Add add) {
  const auto value = [data](std::size_t i) {
    double x;
    std::memcpy(&x, data + i * sizeof x, sizeof x);
    return x;
  };
  std::size_t i = 0;
  if (before % 2 == 1 && count > 0) {
    add(Pair{value(0), value(0)}, PairBits{0, -1});
    i = 1;
  }
  for (; i + 2 <= count; i += 2) {
    Pair values;
    std::memcpy(&values, data + i * sizeof(double), sizeof values);
    add(values, PairBits{-1, -1});
  }
  if (i < count) add(Pair{value(i), value(i)}, PairBits{-1, 0});
}

/// Zero in the lanes that are not marked. Adding that zero changes no sum, as every sum starts at +0.
[[gnu::always_inline]] inline Pair Masked(Pair terms, PairBits lanes) {
  PairBits bits;
  std::memcpy(&bits, &terms, sizeof bits);
  bits &= lanes;
  std::memcpy(&terms, &bits, sizeof terms);
  return terms;
}

[[gnu::always_inline]] inline double Total(Pair lanes) { return (lanes[0] + 0.0) + lanes[1]; }

[[gnu::always_inline]] inline Pair Absolute(Pair values) {
  PairBits bits;
  std::memcpy(&bits, &values, sizeof bits);
  bits &= std::numeric_limits<std::int64_t>::max();
  std::memcpy(&values, &bits, sizeof values);
  return values;
}

template <typename Run>
constexpr bool kIsSeries = std::is_same_v<Run, TypedRun<double, 1>>;

template <typename Run>
double Sum(Run run) {
  if constexpr (kIsSeries<Run>) {
    Pair sum{};
    AddInLanes(run.data(), run.size(), 0, [&](Pair x, PairBits lanes) { sum += Masked(x, lanes); });
    return Total(sum);
  } else {
    std::conditional_t<std::is_integral_v<typename Run::Sample>, std::int64_t, double> sum = 0;
#pragma omp simd reduction(+ : sum)
    for (std::size_t i = 0; i < run.size(); ++i) sum += run.raw(i);
    return static_cast<double>(sum);
  }
}

/// Adds the squares of the distances from `centre` of the values from the `before`th of a series on.
[[gnu::always_inline]] inline void AddSquares(const std::byte* data, std::size_t count, std::size_t before,
                                              double centre, Pair& sum) {
  AddInLanes(data, count, before, [&](Pair x, PairBits lanes) { sum += Masked((x - centre) * (x - centre), lanes); });
}

template <typename Run>
double SumOfSquares(Run run, double centre) {
  if constexpr (kIsSeries<Run>) {
    Pair sum{};
    AddSquares(run.data(), run.size(), 0, centre, sum);
    return Total(sum);
  } else {
    double sum = 0;
#pragma omp simd reduction(+ : sum)
    for (std::size_t i = 0; i < run.size(); ++i) sum += (run[i] - centre) * (run[i] - centre);
    return sum;
  }
}

}  // namespace

double SampleMean(const SampleRun& samples) {
  return samples.empty() ? 0 : samples.Visit([](auto run) { return Sum(run); }) / static_cast<double>(samples.size());
}

double SampleRms(const SampleRun& samples) { return MeasureSdev(samples, 0); }

double MeasureSdev(const SampleRun& samples, double mean) {
  if (samples.empty()) return 0;
  const double squares = samples.Visit([mean](auto run) { return SumOfSquares(run, mean); });
  return std::sqrt(squares / static_cast<double>(samples.size()));
}

void SeriesSquares::Add(std::span<const double> stretch) {
  AddSquares(std::as_bytes(stretch).data(), stretch.size(), count_, mean_, sum_);
  count_ += stretch.size();
}

void SeriesSquares::AddBoth(SeriesSquares& first, std::span<const double> a, SeriesSquares& second,
                            std::span<const double> b) {
  // Pairs of both from even places up to the end of the shorter, and then the rest of each alone.
  const std::size_t common = first.count_ % 2 == 0 && second.count_ % 2 == 0 ? std::min(a.size(), b.size()) / 2 * 2 : 0;
  const std::byte* const a_bytes = std::as_bytes(a).data();
  const std::byte* const b_bytes = std::as_bytes(b).data();
  const Pair first_centre{first.mean_, first.mean_}, second_centre{second.mean_, second.mean_};
  Pair first_sum = first.sum_, second_sum = second.sum_;
  for (std::size_t i = 0; i < common; i += 2) {
    Pair x_a, x_b;
    std::memcpy(&x_a, a_bytes + i * sizeof(double), sizeof x_a);
    std::memcpy(&x_b, b_bytes + i * sizeof(double), sizeof x_b);
    first_sum += (x_a - first_centre) * (x_a - first_centre);
    second_sum += (x_b - second_centre) * (x_b - second_centre);
  }
  first.sum_ = first_sum;
  second.sum_ = second_sum;
  first.count_ += common;
  second.count_ += common;
  first.Add(a.subspan(common));
  second.Add(b.subspan(common));
}

#if defined(__x86_64__)
namespace {

/// Codes of instants i and i + 1 of two channels interleaved, as whole numbers: those of the first channel, then those
/// of the second.
template <typename Sample>
[[gnu::target("avx2"), gnu::always_inline]] inline __m128i PairOfPairs(const std::byte* codes) {
  if constexpr (sizeof(Sample) == 1) {
    std::int32_t four;
    std::memcpy(&four, codes, sizeof four);
    const __m128i ordered = _mm_shuffle_epi8(_mm_cvtsi32_si128(four),
                                             _mm_setr_epi8(0, 2, 1, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    return std::is_signed_v<Sample> ? _mm_cvtepi8_epi32(ordered) : _mm_cvtepu8_epi32(ordered);
  } else {
    static_assert(sizeof(Sample) == 2);
    std::int64_t four;
    std::memcpy(&four, codes, sizeof four);
    const __m128i ordered = _mm_shuffle_epi8(_mm_cvtsi64_si128(four),
                                             _mm_setr_epi8(0, 1, 4, 5, 2, 3, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1));
    return std::is_signed_v<Sample> ? _mm_cvtepi16_epi32(ordered) : _mm_cvtepu16_epi32(ordered);
  }
}

/// The two sums in the four lanes of one vector, as AddSideBySide() has them. No product is fused into an addition.
template <typename Sample>
[[gnu::target("avx2")]] void AddCodesSideBySide(const std::byte* codes, std::size_t count, const Quad& scale,
                                                const Quad& shift, const Quad& sign, const Quad& centre, Quad& sum) {
  Quad lanes = sum;
  for (std::size_t i = 0; i < count; i += 2) {
    const Quad code = _mm256_cvtepi32_pd(PairOfPairs<Sample>(codes + 2 * i * sizeof(Sample)));
    const Quad distance = (scale * code + shift) * sign - centre;
    lanes += distance * distance;
  }
  sum = lanes;
}

}  // namespace
#endif

std::size_t SeriesSquares::AddBothCodes(SeriesSquares& first, const CodeValues& first_values, SeriesSquares& second,
                                        const CodeValues& second_values, SampleFormat format, const std::byte* codes,
                                        std::size_t count) {
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
  count = count / 2 * 2;
  if (!wide || first.count_ % 2 != 0 || second.count_ % 2 != 0) return 0;
  const Quad scale{first_values.scale, first_values.scale, second_values.scale, second_values.scale};
  const Quad shift{first_values.shift, first_values.shift, second_values.shift, second_values.shift};
  const Quad sign{first_values.sign, first_values.sign, second_values.sign, second_values.sign};
  const Quad centre{first.mean_, first.mean_, second.mean_, second.mean_};
  Quad sum{first.sum_[0], first.sum_[1], second.sum_[0], second.sum_[1]};
  switch (format) {
    case SampleFormat::kInt8: AddCodesSideBySide<std::int8_t>(codes, count, scale, shift, sign, centre, sum); break;
    case SampleFormat::kUint8: AddCodesSideBySide<std::uint8_t>(codes, count, scale, shift, sign, centre, sum); break;
    case SampleFormat::kInt16: AddCodesSideBySide<std::int16_t>(codes, count, scale, shift, sign, centre, sum); break;
    case SampleFormat::kUint16: AddCodesSideBySide<std::uint16_t>(codes, count, scale, shift, sign, centre, sum); break;
    default: return 0;
  }
  first.sum_ = Pair{sum[0], sum[1]};
  second.sum_ = Pair{sum[2], sum[3]};
  first.count_ += count;
  second.count_ += count;
  return count;
#else
  return 0;
#endif
}

double SeriesSquares::Deviation() const {
  return count_ == 0 ? 0 : std::sqrt(Total(sum_) / static_cast<double>(count_));
}

void SeriesSpread::Add(std::span<const double> stretch) {
  const std::size_t in_prefix = count_ < prefix_ ? std::min(stretch.size(), prefix_ - count_) : 0;
  AddPart<true>(stretch.first(in_prefix));
  AddPart<false>(stretch.subspan(in_prefix));
}

// The sums are held in locals while the part is read: its bytes might otherwise be those of the members, which would
// go back to memory at every step.
template <bool kInPrefix>
void SeriesSpread::AddPart(std::span<const double> part) {
  const Pair mean{mean_, mean_};
  Pair distances = distances_, balance = balance_, squares = squares_, power = power_, prefix_sum = prefix_sum_;
  Count above = above_, below = below_;
  AddInLanes(std::as_bytes(part).data(), part.size(), count_, [&](Pair x, PairBits lanes) {
    const Pair distance = x - mean;
    distances += Masked(Absolute(distance), lanes);
    balance += Masked(distance, lanes);
    squares += Masked(distance * distance, lanes);
    power += Masked(x * x, lanes);
    if constexpr (kInPrefix) prefix_sum += Masked(x, lanes);
    // Whole numbers: in which order they are counted changes nothing.
    above += (distance > 0) & lanes;
    below += (distance < 0) & lanes;
  });
  distances_ = distances;
  balance_ = balance;
  squares_ = squares;
  power_ = power;
  prefix_sum_ = prefix_sum;
  above_ = above;
  below_ = below;
  count_ += part.size();
}

namespace {

typedef std::int64_t QuadBits __attribute__((vector_size(32)));

}  // namespace

// The lanes of a's pairs first, then those of b's: each lane takes the same steps in the same order as in AddPart(),
// and none is fused into a multiply-add, so that every sum is the same.
#if defined(__x86_64__)
[[gnu::target("avx2")]]
#endif
void SeriesSpread::AddSideBySide(SeriesSpread& first, std::span<const double> a, SeriesSpread& second,
                                 std::span<const double> b) {
  const Quad mean =
      __builtin_shufflevector(Pair{first.mean_, first.mean_}, Pair{second.mean_, second.mean_}, 0, 1, 2, 3);
  // Where a series is beyond its prefix, it adds zeros to that sum, which change nothing as every sum starts at +0.
  const QuadBits in_prefix = __builtin_shufflevector(first.InPrefix() ? PairBits{-1, -1} : PairBits{},
                                                     second.InPrefix() ? PairBits{-1, -1} : PairBits{}, 0, 1, 2, 3);
  Quad distances = __builtin_shufflevector(first.distances_, second.distances_, 0, 1, 2, 3),
       balance = __builtin_shufflevector(first.balance_, second.balance_, 0, 1, 2, 3),
       squares = __builtin_shufflevector(first.squares_, second.squares_, 0, 1, 2, 3),
       power = __builtin_shufflevector(first.power_, second.power_, 0, 1, 2, 3),
       prefix_sum = __builtin_shufflevector(first.prefix_sum_, second.prefix_sum_, 0, 1, 2, 3);
  QuadBits above = __builtin_shufflevector(first.above_, second.above_, 0, 1, 2, 3),
           below = __builtin_shufflevector(first.below_, second.below_, 0, 1, 2, 3);
  const std::byte* const a_bytes = std::as_bytes(a).data();
  const std::byte* const b_bytes = std::as_bytes(b).data();
  for (std::size_t i = 0; i < a.size(); i += 2) {
    Pair x_a, x_b;
    std::memcpy(&x_a, a_bytes + i * sizeof(double), sizeof x_a);
    std::memcpy(&x_b, b_bytes + i * sizeof(double), sizeof x_b);
    const Quad x = __builtin_shufflevector(x_a, x_b, 0, 1, 2, 3);
    const Quad distance = x - mean;
    QuadBits magnitude_bits;
    std::memcpy(&magnitude_bits, &distance, sizeof magnitude_bits);
    magnitude_bits &= std::numeric_limits<std::int64_t>::max();
    Quad magnitude;
    std::memcpy(&magnitude, &magnitude_bits, sizeof magnitude);
    distances += magnitude;
    balance += distance;
    squares += distance * distance;
    power += x * x;
    QuadBits x_bits;
    std::memcpy(&x_bits, &x, sizeof x_bits);
    x_bits &= in_prefix;
    Quad prefix_terms;
    std::memcpy(&prefix_terms, &x_bits, sizeof prefix_terms);
    prefix_sum += prefix_terms;
    above += distance > 0;
    below += distance < 0;
  }
  first.distances_ = __builtin_shufflevector(distances, distances, 0, 1);
  second.distances_ = __builtin_shufflevector(distances, distances, 2, 3);
  first.balance_ = __builtin_shufflevector(balance, balance, 0, 1);
  second.balance_ = __builtin_shufflevector(balance, balance, 2, 3);
  first.squares_ = __builtin_shufflevector(squares, squares, 0, 1);
  second.squares_ = __builtin_shufflevector(squares, squares, 2, 3);
  first.power_ = __builtin_shufflevector(power, power, 0, 1);
  second.power_ = __builtin_shufflevector(power, power, 2, 3);
  first.prefix_sum_ = __builtin_shufflevector(prefix_sum, prefix_sum, 0, 1);
  second.prefix_sum_ = __builtin_shufflevector(prefix_sum, prefix_sum, 2, 3);
  first.above_ = __builtin_shufflevector(above, above, 0, 1);
  second.above_ = __builtin_shufflevector(above, above, 2, 3);
  first.below_ = __builtin_shufflevector(below, below, 0, 1);
  second.below_ = __builtin_shufflevector(below, below, 2, 3);
  first.count_ += a.size();
  second.count_ += b.size();
}

void SeriesSpread::AddBoth(SeriesSpread& first, std::span<const double> a, SeriesSpread& second,
                           std::span<const double> b) {
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
#else
  constexpr bool wide = false;
#endif
  if (wide && a.size() == b.size() && first.Pairable(a) && second.Pairable(b)) {
    return AddSideBySide(first, a, second, b);
  }
  first.Add(a);
  second.Add(b);
}

Spread SeriesSpread::Result() const {
  if (count_ == 0) return {};
  const auto count = static_cast<double>(count_);
  const double distances = Total(distances_), balance = Total(balance_);
  const auto counted = [](Count down) { return static_cast<double>(-(down[0] + down[1])); };
  return {.levels = {.mean = mean_,
                     .low = mean_ - (distances - balance) / 2 / counted(below_),
                     .high = mean_ + (distances + balance) / 2 / counted(above_),
                     .deviation = std::sqrt(Total(squares_) / count)},
          .rms = std::sqrt(Total(power_) / count)};
}

double SeriesSpread::PrefixMean() const {
  const std::size_t count = std::min(prefix_, count_);
  return count == 0 ? 0 : Total(prefix_sum_) / static_cast<double>(count);
}

void ScaleSamples(std::span<double> samples, double factor) {
  for (double& sample : samples) sample *= factor;
}

}  // namespace korvane
