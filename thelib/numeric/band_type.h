#pragma once

#include <cstdint>

namespace korvane {

/// The values are those of the filter files.
enum class BandType : std::int32_t { kLowPass = 0, kHighPass = 1, kBandPass = 2, kBandStop = 3 };

constexpr bool IsValid(BandType band) { return band >= BandType::kLowPass && band <= BandType::kBandStop; }
constexpr bool HasTwoEdges(BandType band) { return band == BandType::kBandPass || band == BandType::kBandStop; }
/// What lies below the one edge, or between the two, is stopped; half the sample rate passes.
constexpr bool IsInverted(BandType band) { return band == BandType::kHighPass || band == BandType::kBandStop; }

/// The edges of a band, 1 being half the sample rate. Low-pass and high-pass use `first` only.
struct BandEdges {
  double first = 0;
  double second = 0;
};

/// The edges that `band` uses lie in rising order strictly between 0 and 1.
constexpr bool EdgesFit(BandType band, BandEdges edges) {
  const double highest = HasTwoEdges(band) ? edges.second : edges.first;
  return IsValid(band) && edges.first > 0 && highest < 1 && (!HasTwoEdges(band) || edges.first < edges.second);
}

}  // namespace korvane
