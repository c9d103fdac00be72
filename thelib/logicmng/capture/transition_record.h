#pragma once

#include <cstddef>
#include <cstdint>

namespace korvane {

/// The channels' bits from one sample on: bit k is channel k. A capture stores one record where its bits change, so its
/// memory grows with the number of transitions and not with the number of samples.
struct TransitionRecord {
  std::uint32_t value = 0;
  std::uint32_t index = 0;  ///< Of the sample, counted from the capture's start.

  bool operator==(const TransitionRecord&) const = default;
};
static_assert(sizeof(TransitionRecord) == 8);

/// The records of a block from a board or a file.
constexpr std::size_t kBlockRecords = 4096;

/// Picoseconds in a second: logic times are picoseconds.
constexpr long double kPsPerSecond = 1e12L;

}  // namespace korvane
