#pragma once

#include <cstdint>
#include <vector>

#include "logicmng/capture/transition_record.h"
#include "simulator/board_state.h"

namespace korvane::test {

/// What a simulated logic part samples at sample `n`, counted from the first sample that is not stale.
inline std::uint32_t PatternValue(const simulator::LogicPattern& pattern, int width, std::uint64_t n) {
  const std::uint32_t mask = width == 8 ? 0xFFU : 0xFFFFU;
  if (pattern.counter) return static_cast<std::uint32_t>(n) & mask;
  std::uint32_t value = 0;
  for (int channel = 0; channel < width; ++channel) {
    const auto& square = pattern.squares[static_cast<std::size_t>(channel)];
    const std::uint64_t phase = (n + square.phase_samples) % square.period_samples;
    if (phase < square.period_samples / 2) value |= 1U << channel;
  }
  return value;
}

/// The records of a capture of `samples` kept samples of the pattern: one at index 0, one at every change, and the end
/// record at the last sample.
inline std::vector<TransitionRecord> PatternRecords(const simulator::LogicPattern& pattern, int width,
                                                    std::uint64_t samples) {
  std::vector<TransitionRecord> records{{PatternValue(pattern, width, 0), 0}};
  for (std::uint64_t n = 1; n < samples; ++n) {
    const std::uint32_t value = PatternValue(pattern, width, n);
    if (value != records.back().value) records.push_back({value, static_cast<std::uint32_t>(n)});
  }
  records.push_back({PatternValue(pattern, width, samples - 1), static_cast<std::uint32_t>(samples - 1)});
  return records;
}

/// A capture's records without the record of the stale first sample, which a board with a lead-in puts in front.
inline std::vector<TransitionRecord> WithoutStaleRecord(std::vector<TransitionRecord> records) {
  if (records.size() > 2 && records[0].index == 0 && records[1].index == 0) records.erase(records.begin());
  return records;
}

}  // namespace korvane::test
