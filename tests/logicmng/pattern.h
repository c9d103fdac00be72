#pragma once

#include <cstdint>
#include <numeric>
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

/// The values of the squares over the period in which they all repeat together, or none where the pattern counts or
/// that period is longer than `most`.
inline std::vector<std::uint32_t> PatternPeriod(const simulator::LogicPattern& pattern, int width, std::uint64_t most) {
  if (pattern.counter) return {};
  std::uint64_t period = 1;
  for (int channel = 0; channel < width; ++channel) {
    period = std::lcm(period, std::uint64_t{pattern.squares[static_cast<std::size_t>(channel)].period_samples});
    if (period > most) return {};
  }
  std::vector<std::uint32_t> values(period);
  for (std::uint64_t n = 0; n < period; ++n) values[n] = PatternValue(pattern, width, n);
  return values;
}

/// The records of a capture of `samples` kept samples of the pattern: one at index 0, one at every change, and the end
/// record at the last sample.
inline std::vector<TransitionRecord> PatternRecords(const simulator::LogicPattern& pattern, int width,
                                                    std::uint64_t samples) {
  // Looked up in one common period where there is one: each sample of the tests' long captures costs a test built
  // without optimisation a loop over every channel otherwise.
  const std::vector<std::uint32_t> period = PatternPeriod(pattern, width, samples);
  const auto value_at = [&](std::uint64_t n) {
    return period.empty() ? PatternValue(pattern, width, n) : period[n % period.size()];
  };
  std::vector<TransitionRecord> records{{value_at(0), 0}};
  for (std::uint64_t n = 1; n < samples; ++n) {
    const std::uint32_t value = value_at(n);
    if (value != records.back().value) records.push_back({value, static_cast<std::uint32_t>(n)});
  }
  records.push_back({value_at(samples - 1), static_cast<std::uint32_t>(samples - 1)});
  return records;
}

/// A capture's records without the record of the stale first sample, which a board with a lead-in puts in front.
inline std::vector<TransitionRecord> WithoutStaleRecord(std::vector<TransitionRecord> records) {
  if (records.size() > 2 && records[0].index == 0 && records[1].index == 0) records.erase(records.begin());
  return records;
}

}  // namespace korvane::test
