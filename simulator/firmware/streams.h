#pragma once

#include <cstdint>
#include <optional>

#include "simulator/pipes.h"

namespace korvane::simulator {

/// Cycles longer than this many samples are not kept but made sample by sample.
inline constexpr std::uint64_t kLongestCycle = std::uint64_t{1} << 22;

/// Stale bytes, then one cycle of samples over and over: a stream of any length from a few kilobytes.
class CyclicStream final : public SampleStream {
 public:
  CyclicStream(Bytes lead_in, const Bytes& cycle);

  void Fill(std::uint64_t position, std::span<std::uint8_t> out) const override;

 private:
  Bytes lead_in_;
  Bytes cycles_;  // Whole cycles, enough of them that a copy is worth its call.
};

/// The least number of samples after which a signal of `hertz` repeats at `rate_hz`; nothing when that is more than
/// `kLongestCycle` or the frequency has more than three decimals.
std::optional<std::uint64_t> CycleOf(double hertz, std::uint32_t rate_hz);

/// The least common multiple, or nothing beyond `kLongestCycle`.
std::optional<std::uint64_t> JointCycle(std::uint64_t a, std::uint64_t b);

/// Bell-shaped noise of unit deviation that depends on `key` alone, so that any sample can be made on its own.
double KeyedNoise(std::uint64_t key);

/// Bytes that a FIFO holds from before: anything but what is being sampled.
Bytes StaleBytes(std::size_t count, std::uint64_t seed);

}  // namespace korvane::simulator
