#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "wavefile/tracks/plot_points.h"

namespace korvane {

// Samples per channel that a conversion handles at a time.
inline constexpr std::size_t kBinaryBlock = std::size_t{1} << 20;
inline constexpr std::size_t kTextBlock = std::size_t{1} << 15;

/// A stretch of the time axis in nanoseconds; none means everything.
using ExportWindow = std::optional<TrackRange>;

struct SampleStretch {
  std::uint64_t first = 0;
  std::uint64_t count = 0;
};

/// Those of `length` samples, the first of them at `start_ns`, that the window covers.
SampleStretch SamplesInWindow(const ExportWindow& window, double start_ns, std::uint64_t sample_rate,
                              std::uint64_t length);

}  // namespace korvane
