#include "wave/measure/statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

// The simd pragmas allow the sums to be formed in any order, without which they cannot be vectorised.

namespace korvane {
namespace {

template <typename Run>
MinMax FindExtremes(Run run) {
  auto minimum = run.raw(0);
  auto maximum = minimum;
#pragma omp simd reduction(min : minimum) reduction(max : maximum)
  for (std::size_t i = 0; i < run.size(); ++i) {
    const auto sample = run.raw(i);
    minimum = sample < minimum ? sample : minimum;
    maximum = sample > maximum ? sample : maximum;
  }
  return {static_cast<double>(minimum), static_cast<double>(maximum)};
}

template <typename Run>
double Sum(Run run) {
  std::conditional_t<std::is_integral_v<typename Run::Sample>, std::int64_t, double> sum = 0;
#pragma omp simd reduction(+ : sum)
  for (std::size_t i = 0; i < run.size(); ++i) sum += run.raw(i);
  return static_cast<double>(sum);
}

template <typename Run>
double SumOfSquares(Run run, double centre) {
  double sum = 0;
#pragma omp simd reduction(+ : sum)
  for (std::size_t i = 0; i < run.size(); ++i) sum += (run[i] - centre) * (run[i] - centre);
  return sum;
}

// A byte has 256 values: counting them first leaves 256 terms to sum in place of one per sample. Four tables keep
// successive increments of one value from waiting on each other. The sums of the values below and above the mean are
// whole numbers, so the levels come out exact.
template <typename Run>
MeanLevels SplitCounted(Run run, double mean) {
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

  std::int64_t sum_below = 0;
  std::int64_t sum_above = 0;
  std::uint64_t count_below = 0;
  std::uint64_t count_above = 0;
  double squares = 0;
  for (std::size_t value = 0; value < 256; ++value) {
    const std::uint64_t count =
        std::uint64_t{tables[0][value]} + tables[1][value] + tables[2][value] + tables[3][value];
    if (count == 0) continue;
    const auto sample = static_cast<typename Run::Sample>(value);
    const double distance = sample - mean;
    squares += static_cast<double>(count) * distance * distance;
    if (distance < 0) {
      sum_below += static_cast<std::int64_t>(count) * sample;
      count_below += count;
    } else if (distance > 0) {
      sum_above += static_cast<std::int64_t>(count) * sample;
      count_above += count;
    }
  }
  // Without samples on a side its level is 0 / 0, not a number, as the general formula gives.
  return {.mean = mean,
          .low = static_cast<double>(sum_below) / static_cast<double>(count_below),
          .high = static_cast<double>(sum_above) / static_cast<double>(count_above),
          .deviation = std::sqrt(squares / static_cast<double>(run.size()))};
}

template <typename Run>
MeanLevels Split(Run run, double mean) {
  double distances = 0;
  double balance = 0;
  double squares = 0;
  double count_above = 0;
  double count_below = 0;
#pragma omp simd reduction(+ : distances, balance, squares, count_above, count_below)
  for (std::size_t i = 0; i < run.size(); ++i) {
    const double distance = run[i] - mean;
    distances += std::abs(distance);
    balance += distance;
    squares += distance * distance;
    count_above += distance > 0 ? 1.0 : 0.0;
    count_below += distance < 0 ? 1.0 : 0.0;
  }
  return {.mean = mean,
          .low = mean - (distances - balance) / 2 / count_below,
          .high = mean + (distances + balance) / 2 / count_above,
          .deviation = std::sqrt(squares / static_cast<double>(run.size()))};
}

template <typename Run>
double FindLargestStep(Run run) {
  using Sample = typename Run::Sample;
  std::conditional_t<std::is_integral_v<Sample> && sizeof(Sample) < sizeof(int), int, double> largest = 0;
  using Step = decltype(largest);
#pragma omp simd reduction(max : largest)
  for (std::size_t i = 1; i < run.size(); ++i) {
    const Step step = std::abs(static_cast<Step>(run.raw(i)) - static_cast<Step>(run.raw(i - 1)));
    largest = step > largest ? step : largest;
  }
  return largest;
}

}  // namespace

MinMax SampleMinMax(const SampleRun& samples) {
  return samples.empty() ? MinMax{} : samples.Visit([](auto run) { return FindExtremes(run); });
}

double SampleMean(const SampleRun& samples) {
  return samples.empty() ? 0 : samples.Visit([](auto run) { return Sum(run); }) / static_cast<double>(samples.size());
}

double SampleRms(const SampleRun& samples) { return MeasureSdev(samples, 0); }

double MeasureSdev(const SampleRun& samples, double mean) {
  if (samples.empty()) return 0;
  const double squares = samples.Visit([mean](auto run) { return SumOfSquares(run, mean); });
  return std::sqrt(squares / static_cast<double>(samples.size()));
}

MeanLevels SplitMeanLevels(const SampleRun& samples, double mean) {
  if (samples.empty()) return {};
  return samples.Visit([mean](auto run) {
    if constexpr (sizeof(typename decltype(run)::Sample) == 1)
      return SplitCounted(run, mean);
    else
      return Split(run, mean);
  });
}

double LargestStep(const SampleRun& samples) {
  return samples.Visit([](auto run) { return FindLargestStep(run); });
}

void ScaleSamples(std::span<double> samples, double factor) {
  for (double& sample : samples) sample *= factor;
}

}  // namespace korvane
