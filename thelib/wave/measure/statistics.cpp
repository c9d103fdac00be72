#include "wave/measure/statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

// The simd pragmas allow the sums to be formed in any order, without which they cannot be vectorised.

namespace korvane {
namespace {

// Signed bytes and unsigned words compare as the other signedness once their sign bit is flipped: the processor has
// minimum and maximum instructions for unsigned bytes and signed words only.
template <typename Sample>
struct Ordered {
  using Key = Sample;
  static constexpr Key kFlip = 0;
};
template <>
struct Ordered<std::int8_t> {
  using Key = std::uint8_t;
  static constexpr Key kFlip = 0x80;
};
template <>
struct Ordered<std::uint16_t> {
  using Key = std::int16_t;
  static constexpr Key kFlip = std::numeric_limits<Key>::min();
};
/// Processors with AVX2 compare every kind of byte and word.
template <typename Sample>
struct Unflipped {
  using Key = Sample;
  static constexpr Key kFlip = 0;
};

/// The extremes of two interleaved channels, searched together in whole vectors of `kBytes` without gathering: the
/// channels take the even and the odd places of the vectors.
template <typename Sample, std::size_t kBytes = 16, typename Order = Ordered<Sample>>
class Interleaved {
 public:
  /// Of `values` samples from `data`, at least one; the first channel's are at the even places. Written out in place:
  /// a returned pair of them goes through memory, where the processor cannot forward it to its two halves.
  [[gnu::always_inline]] static void Find(const std::byte* data, std::size_t values, MinMax& first, MinMax& second) {
    // Kept apart, and not in an array by the place's parity, so that they stay in registers.
    std::pair<Key, Key> even;
    std::pair<Key, Key> odd;
    std::size_t at = 0;
    if (values >= 2 * kWidth) {
      Vector low;
      LoadVector(low, data, 0);
      Vector high = low;
      Vector low_too;
      LoadVector(low_too, data, kWidth);
      Vector high_too = low_too;
      // The last step goes back to end with the data, or one before; what it sees twice changes nothing.
      const std::size_t last = (values - 2 * kWidth) / 2 * 2;
      for (at = std::min<std::size_t>(2 * kWidth, last);; at = std::min(at + 2 * kWidth, last)) {
        Vector some;
        Vector more;
        LoadVector(some, data, at);
        LoadVector(more, data, at + kWidth);
        low = some < low ? some : low;
        high = some > high ? some : high;
        low_too = more < low_too ? more : low_too;
        high_too = more > high_too ? more : high_too;
        if (at == last) break;
      }
      at = last + 2 * kWidth;
      low = low_too < low ? low_too : low;
      high = high_too > high ? high_too : high;
      FoldPairs<kWidth / 2>(low, high, std::make_index_sequence<kWidth>());
      // Copied out: a vector's element is no object that a reference could bind to.
      even = {Key{low[0]}, Key{high[0]}};
      odd = {Key{low[1]}, Key{high[1]}};
    } else {
      const Key first = KeyAt(data, 0);
      const Key second = values > 1 ? KeyAt(data, 1) : first;
      even = {first, first};
      odd = {second, second};
    }
    const auto widen = [](std::pair<Key, Key>& extremes, Key key) {
      extremes = {std::min(extremes.first, key), std::max(extremes.second, key)};
    };
    for (; at + 1 < values; at += 2) {
      widen(even, KeyAt(data, at));
      widen(odd, KeyAt(data, at + 1));
    }
    if (at < values) widen(even, KeyAt(data, at));
    first = Extremes(even);
    second = Extremes(odd);
  }

 private:
  using Key = typename Order::Key;
  typedef Key Vector __attribute__((vector_size(kBytes)));
  static constexpr std::size_t kWidth = kBytes / sizeof(Key);

  // The bits of samples, read as keys.
  [[gnu::always_inline]] static Key KeyAt(const std::byte* data, std::size_t at) {
    Key key;
    std::memcpy(&key, data + at * sizeof(Key), sizeof key);
    return static_cast<Key>(key ^ Order::kFlip);
  }
  // Not returned: a wide vector must not meet a call compiled for the processors without it.
  [[gnu::always_inline]] static void LoadVector(Vector& keys, const std::byte* data, std::size_t at) {
    std::memcpy(&keys, data + at * sizeof(Key), sizeof keys);
    if constexpr (Order::kFlip != 0) keys ^= Order::kFlip;
  }
  /// Leaves the extremes of the even places at place 0 and those of the odd ones at place 1, by halving the span. The
  /// shifts fill in zeros, which reach only places that are not looked at again.
  template <std::size_t kHalf, std::size_t... kPlaces>
  [[gnu::always_inline]] static void FoldPairs(Vector& low, Vector& high, std::index_sequence<kPlaces...> places) {
    if constexpr (kHalf >= 2) {
      const Vector low_half = __builtin_shufflevector(low, Vector{}, (kPlaces + kHalf)...);
      const Vector high_half = __builtin_shufflevector(high, Vector{}, (kPlaces + kHalf)...);
      low = low_half < low ? low_half : low;
      high = high_half > high ? high_half : high;
      FoldPairs<kHalf / 2>(low, high, places);
    }
  }
  [[gnu::always_inline]] static MinMax Extremes(std::pair<Key, Key> found) {
    const auto value = [](Key key) { return static_cast<double>(static_cast<Sample>(key ^ Order::kFlip)); };
    return {value(found.first), value(found.second)};
  }
};

template <typename Sample>
constexpr bool kInterleavable = std::is_integral_v<Sample> && sizeof(Sample) <= 4;

/// The extremes of both channels of each group, for as many groups as `first` holds.
template <typename Finder, typename Run>
[[gnu::always_inline]] inline std::size_t FindPairs(Run run, std::size_t group, std::span<MinMax> first,
                                                    std::span<MinMax> second) {
  std::size_t written = 0;
  for (; written < first.size() && written * group < run.size(); ++written) {
    const auto part = run.Part(written * group, group);
    Finder::Find(part.data(), 2 * part.size(), first[written], second[written]);
  }
  return written;
}

#if defined(__x86_64__)
template <typename Run>
[[gnu::target("avx2")]] std::size_t FindWidePairs(Run run, std::size_t group, std::span<MinMax> first,
                                                  std::span<MinMax> second) {
  using Sample = typename Run::Sample;
  return FindPairs<Interleaved<Sample, 32, Unflipped<Sample>>>(run, group, first, second);
}
#endif

template <typename Run>
MinMax FindExtremes(Run run) {
  using Sample = typename Run::Sample;
  if constexpr (std::is_same_v<Run, TypedRun<Sample, 2>> && kInterleavable<Sample>) {
    // The other channel's sample after the last may not exist.
    MinMax found;
    MinMax other;
    Interleaved<Sample>::Find(run.data(), 2 * run.size() - 1, found, other);
    return found;
  } else {
    auto minimum = run.raw(0);
    auto maximum = minimum;
#pragma omp simd reduction(min : minimum) reduction(max : maximum)
    for (std::size_t i = 0; i < run.size(); ++i) {
      const auto sample = run.raw(i);
      minimum = sample < minimum ? sample : minimum;
      maximum = sample > maximum ? sample : maximum;
    }
    return MinMax{static_cast<double>(minimum), static_cast<double>(maximum)};
  }
}

template <typename Run>
std::size_t FindGroupExtremes(Run run, std::size_t group, std::span<MinMax> extremes) {
  std::size_t written = 0;
  for (; written < extremes.size() && written * group < run.size(); ++written) {
    extremes[written] = FindExtremes(run.Part(written * group, group));
  }
  return written;
}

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

template <typename Run>
[[gnu::always_inline]] inline double FindLargestStep(Run run) {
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

std::size_t GroupExtremes(const SampleRun& samples, std::size_t group, std::span<MinMax> extremes) {
  if (samples.empty() || group == 0) return 0;
  return samples.Visit([&](auto run) { return FindGroupExtremes(run, group, extremes); });
}

std::size_t PairGroupExtremes(SampleFormat format, std::span<const std::byte> interleaved, std::size_t group,
                              std::span<MinMax> first, std::span<MinMax> second) {
  const SampleRun lane(format, interleaved, 2, 0);
  if (lane.empty() || group == 0) return 0;
  const std::size_t wanted = std::min(first.size(), second.size());
  return lane.Visit([&](auto run) {
    using Sample = typename decltype(run)::Sample;
    if constexpr (kInterleavable<Sample>) {
#if defined(__x86_64__)
      if (__builtin_cpu_supports("avx2")) return FindWidePairs(run, group, first.first(wanted), second);
#endif
      return FindPairs<Interleaved<Sample>>(run, group, first.first(wanted), second);
    } else {
      GroupExtremes(SampleRun(format, interleaved, 2, 1), group, second.first(wanted));
      return FindGroupExtremes(run, group, first.first(wanted));
    }
  });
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
      return ChannelSummary{FindExtremes(run), Split(run, SampleMean(samples))};
    }
  });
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

#if defined(__x86_64__)
template <typename Run>
[[gnu::target("avx2")]] double FindLargestStepWide(Run run) {
  return FindLargestStep(run);
}
#endif

double LargestStep(const SampleRun& samples) {
  return samples.Visit([](auto run) {
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) return FindLargestStepWide(run);
#endif
    return FindLargestStep(run);
  });
}

void ScaleSamples(std::span<double> samples, double factor) {
  for (double& sample : samples) sample *= factor;
}

}  // namespace korvane
