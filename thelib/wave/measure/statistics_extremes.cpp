#include "wave/measure/statistics.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

// The extremes of channels, and the largest step between samples. The simd pragmas allow them to be found in any
// order, without which they cannot be vectorised.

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

#if defined(__x86_64__)
/// The extremes of at least `kWideDoubles` values, in four vectors of four, so that a comparison need not wait for the
/// one before it: with a single vector of two, a run was as slow as the latency of its comparisons.
constexpr std::size_t kWideDoubles = 16;
[[gnu::target("avx2")]] MinMax FindWideExtremes(const std::byte* data, std::size_t count) {
  typedef double Vector __attribute__((vector_size(32)));
  constexpr std::size_t kWidth = sizeof(Vector) / sizeof(double);
  constexpr std::size_t kVectors = kWideDoubles / kWidth;
  // Loaded in place: a wide vector must not meet a call compiled for the processors without it.
  const auto load = [data](Vector& values, std::size_t at) {
    std::memcpy(&values, data + at * sizeof(double), sizeof values);
  };
  // Begun from infinities and not from the first values, which would go through memory on their way to the vectors.
  constexpr double kHuge = std::numeric_limits<double>::infinity();
  Vector low[kVectors];
  Vector high[kVectors];
  for (std::size_t i = 0; i < kVectors; ++i) {
    low[i] = Vector{} + kHuge;
    high[i] = Vector{} - kHuge;
  }
  // The last step goes back to end with the data; what it sees twice changes nothing.
  for (std::size_t at = 0;; at = std::min(at + kWideDoubles, count - kWideDoubles)) {
    for (std::size_t i = 0; i < kVectors; ++i) {
      Vector values;
      load(values, at + i * kWidth);
      low[i] = values < low[i] ? values : low[i];
      high[i] = values > high[i] ? values : high[i];
    }
    if (at == count - kWideDoubles) break;
  }
  for (std::size_t i = 1; i < kVectors; ++i) {
    low[0] = low[i] < low[0] ? low[i] : low[0];
    high[0] = high[i] > high[0] ? high[i] : high[0];
  }
  // From the first value, as the narrow search does.
  double first;
  std::memcpy(&first, data, sizeof first);
  MinMax found{first, first};
  for (std::size_t i = 0; i < kWidth; ++i) {
    found.minimum = low[0][i] < found.minimum ? low[0][i] : found.minimum;
    found.maximum = high[0][i] > found.maximum ? high[0][i] : found.maximum;
  }
  return found;
}
#endif

template <typename Run>
MinMax FindExtremes(Run run) {
  using Sample = typename Run::Sample;
#if defined(__x86_64__)
  if constexpr (std::is_same_v<Run, TypedRun<double, 1>>) {
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && run.size() >= kWideDoubles) return FindWideExtremes(run.data(), run.size());
  }
#endif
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

}  // namespace korvane
