#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "device/sources/scope/block_layouts.h"

// What the Vask boards, and the boards that stream straight to the host, keep from one generation to the next.

namespace korvane {

/// The entry for exactly that sample rate, or `otherwise`.
constexpr std::uint32_t ByRate(std::uint32_t rate, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> table,
                               std::size_t otherwise) {
  for (const auto& [table_rate, value] : table) {
    if (table_rate == rate) return value;
  }
  return static_cast<std::uint32_t>(otherwise);
}

/// How many pairs a Vask board is asked for: never more than its buffer holds.
std::uint32_t VaskCapturePairs(std::uint32_t rate, std::size_t buffer_pairs);
/// The usable part of a Vask block that is in time order.
BlockBytes TrimVaskBlock(BlockBytes block, std::size_t buffer_pairs);
/// So many pairs at the beginning of a Vask capture are garbled.
inline constexpr std::size_t kVaskLeadPairs = 6;

/// At this rate only a streaming board's FIFO holds samples without gaps.
inline constexpr std::uint32_t kFifoOnlyRate = 48'000'000;
/// How many pairs a streaming board whose low rates are decimated is asked for.
std::uint32_t DecimatingCapturePairs(std::uint32_t rate, std::size_t buffer_pairs);
/// The usable part of its block at `rate`, decimated in place.
BlockBytes DecimateBlock(BlockBytes block, std::uint32_t rate, std::size_t buffer_pairs);

}  // namespace korvane
