#pragma once

#include <cstdint>

#include "numeric/band_type.h"

// Band edges in whole hertz, as the filter classes keep them.

namespace korvane {

inline constexpr char kEdgesOutOfOrder[] = "The edges must lie in order between 0 and half the sample rate.";

/// An unused edge is 0.
constexpr bool IsEdgeInRange(std::int32_t edge_hz, std::int32_t sample_rate) {
  return edge_hz >= 0 && edge_hz <= sample_rate / 2;
}

inline BandEdges NormalisedEdges(std::int32_t first_hz, std::int32_t second_hz, std::int32_t sample_rate) {
  return {2.0 * first_hz / sample_rate, 2.0 * second_hz / sample_rate};
}

/// Truncated to whole hertz.
constexpr std::int32_t TenthsOf(std::int32_t sample_rate, int tenths) {
  return static_cast<std::int32_t>(std::int64_t{sample_rate} * tenths / 10);
}

}  // namespace korvane
