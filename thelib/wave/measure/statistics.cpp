#include "wave/measure/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

// Means and deviations. The simd pragmas allow the sums to be formed in any order, without which they cannot be
// vectorised.

namespace korvane {
namespace {

typedef double Pair __attribute__((vector_size(16)));
typedef std::int64_t PairBits __attribute__((vector_size(16)));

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

std::pair<double, double> MeasureSdevs(std::span<const double> first, double first_mean, std::span<const double> second,
                                       double second_mean) {
  const std::span<const std::byte> first_bytes = std::as_bytes(first), second_bytes = std::as_bytes(second);
  // Pairs of both up to the end of the shorter, and then the rest of each alone.
  const std::size_t common = std::min(first.size(), second.size()) / 2 * 2;
  const Pair first_centre{first_mean, first_mean}, second_centre{second_mean, second_mean};
  Pair first_sum{}, second_sum{};
  for (std::size_t i = 0; i < common; i += 2) {
    Pair a, b;
    std::memcpy(&a, first_bytes.data() + i * sizeof(double), sizeof a);
    std::memcpy(&b, second_bytes.data() + i * sizeof(double), sizeof b);
    first_sum += (a - first_centre) * (a - first_centre);
    second_sum += (b - second_centre) * (b - second_centre);
  }
  AddSquares(first_bytes.data() + common * sizeof(double), first.size() - common, common, first_mean, first_sum);
  AddSquares(second_bytes.data() + common * sizeof(double), second.size() - common, common, second_mean, second_sum);
  const auto deviation = [](Pair sum, std::size_t count) {
    return count == 0 ? 0 : std::sqrt(Total(sum) / static_cast<double>(count));
  };
  return {deviation(first_sum, first.size()), deviation(second_sum, second.size())};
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
