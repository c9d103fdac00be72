#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "wave/measure/sample_run.h"

// The walks over a channel look for the next sample, or the next mean of two neighbours, that reaches a level. Where
// the samples are whole numbers of 16 bits or fewer, a level is a whole number too, and a block of them is tested at
// once in vectors before the sample that reaches it is looked for one by one: most of a walk is long stretches in
// which nothing is reached.

namespace korvane {

/// Whether the samples of `Run`, and the means of two of them, are whole numbers that an int holds with room to spare.
template <typename Run>
constexpr bool kIsShortWholeRun = std::is_integral_v<typename Run::Sample> &&
                                  sizeof(typename Run::Sample) <= sizeof(std::int16_t);

/// A test of a whole number against a level: at or beyond it upward, or at or beyond it downward. Beyond the values of
/// 16 bits and their sums it holds for all or for none, as the level does; not a number is reached by nothing.
class WholeReach {
 public:
  /// value >= level
  static WholeReach AtOrAbove(double level) {
    return {Bound(std::ceil(level), std::isnan(level) ? kFar : -kFar), true};
  }
  /// value <= level
  static WholeReach AtOrBelow(double level) {
    return {Bound(std::floor(level), std::isnan(level) ? -kFar : kFar), false};
  }

  [[gnu::always_inline]] bool operator()(int value) const { return upward_ ? value >= bound_ : value <= bound_; }
  int bound() const { return bound_; }
  bool upward() const { return upward_; }

 private:
  // Further than any value of 16 bits, or the sum of two, from 0.
  static constexpr int kFar = 1 << 20;

  WholeReach(int bound, bool upward) : bound_(bound), upward_(upward) {}
  static int Bound(double whole, double if_nan) {
    if (std::isnan(whole)) return static_cast<int>(if_nan);
    return static_cast<int>(std::fmax(-kFar, std::fmin(kFar, whole)));
  }

  int bound_;
  bool upward_;
};

namespace scan_detail {

constexpr std::size_t kBlock = 32;

/// Whether any of the `kBlock` values from `at` on reaches `bound`, upward or downward. `value(i)` gives the ith.
template <bool kUpward, typename Value>
[[gnu::always_inline]] inline bool AnyInBlock(Value value, std::size_t at, int bound) {
  // Whole numbers: the reduction may take them in any order, and the loop is made into vectors as it stands.
  int any = 0;
  for (std::size_t k = 0; k < kBlock; ++k) {
    const int x = value(at + k);
    any |= kUpward ? x >= bound : x <= bound;
  }
  return any != 0;
}

/// The first of the values from `from` up to `end` that `reached` holds for, or `end`.
template <typename Value, typename Test>
[[gnu::always_inline]] inline std::size_t FirstOf(Value value, std::size_t from, std::size_t end, Test reached) {
  std::size_t at = from;
  for (; at + kBlock <= end; at += kBlock) {
    if (reached.AnyIn(value, at)) break;
  }
  for (; at < end; ++at) {
    if (reached(value(at))) return at;
  }
  return end;
}

/// One level.
struct OneLevel {
  WholeReach reach;
  template <typename Value>
  [[gnu::always_inline]] bool AnyIn(Value value, std::size_t at) const {
    return reach.upward() ? AnyInBlock<true>(value, at, reach.bound()) : AnyInBlock<false>(value, at, reach.bound());
  }
  [[gnu::always_inline]] bool operator()(int value) const { return reach(value); }
};

/// At or below `low`, or at or above `high`.
struct OutsideBand {
  WholeReach low;
  WholeReach high;
  template <typename Value>
  [[gnu::always_inline]] bool AnyIn(Value value, std::size_t at) const {
    return AnyInBlock<false>(value, at, low.bound()) || AnyInBlock<true>(value, at, high.bound());
  }
  [[gnu::always_inline]] bool operator()(int value) const { return low(value) || high(value); }
};

}  // namespace scan_detail

/// The first sample from `from` on that reaches `reach`, or the run's size.
template <typename Run>
requires kIsShortWholeRun<Run> std::size_t FirstSampleReaching(Run run, std::size_t from, WholeReach reach) {
  const auto value = [run](std::size_t i) { return static_cast<int>(run.raw(i)); };
  return scan_detail::FirstOf(value, from, run.size(), scan_detail::OneLevel{reach});
}

/// The first place `i` from `from` on where the mean of samples `i` and `i + 1`, a whole number truncated toward zero,
/// reaches `reach`; or the last place, which has no such mean. With `low` and `high`, where it reaches either.
template <typename Run>
requires kIsShortWholeRun<Run> std::size_t FirstPairReaching(Run run, std::size_t from, WholeReach reach) {
  const auto value = [run](std::size_t i) { return (static_cast<int>(run.raw(i)) + run.raw(i + 1)) / 2; };
  const std::size_t end = run.size() > 0 ? run.size() - 1 : 0;
  return scan_detail::FirstOf(value, std::min(from, end), end, scan_detail::OneLevel{reach});
}
template <typename Run>
requires kIsShortWholeRun<Run> std::size_t FirstPairReaching(Run run, std::size_t from, WholeReach low,
                                                             WholeReach high) {
  const auto value = [run](std::size_t i) { return (static_cast<int>(run.raw(i)) + run.raw(i + 1)) / 2; };
  const std::size_t end = run.size() > 0 ? run.size() - 1 : 0;
  return scan_detail::FirstOf(value, std::min(from, end), end, scan_detail::OutsideBand{low, high});
}

}  // namespace korvane
