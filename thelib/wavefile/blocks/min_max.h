#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

#include "wave/measure/statistics.h"

namespace korvane {

// Samples per entry of the summary levels.
inline constexpr std::uint64_t kFineGroup = 256;
/// Kept in memory for disk blocks too, and not part of the summary file, like the coarse level. Without it a column of
/// almost a coarse group would cost 255 fine entries.
inline constexpr std::uint64_t kMiddleGroup = 4096;
inline constexpr std::uint64_t kCoarseGroup = 65536;

/// The groups that `samples` reach into.
constexpr std::uint64_t GroupCount(std::uint64_t samples, std::uint64_t group) {
  return samples / group + (samples % group != 0);
}

/// What no sample has given yet: merged with others it leaves them as they are.
inline constexpr MinMax kNoExtremes{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};

constexpr MinMax Merged(MinMax a, MinMax b) { return {std::min(a.minimum, b.minimum), std::max(a.maximum, b.maximum)}; }

/// Of at least one entry.
inline MinMax Extremes(std::span<const MinMax> entries) {
  MinMax all = entries.front();
  for (const MinMax& entry : entries.subspan(1)) all = Merged(all, entry);
  return all;
}

inline MinMax Extremes(std::span<const double> samples) {
  return samples.size() == 1 ? MinMax{samples[0], samples[0]} : SampleMinMax(samples);
}

}  // namespace korvane
