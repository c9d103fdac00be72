#pragma once

#include <cstdint>

namespace korvane {

/// The values are those of the filter files.
enum class BandType : std::int32_t { kLowPass = 0, kHighPass = 1, kBandPass = 2, kBandStop = 3 };

constexpr bool IsValid(BandType band) { return band >= BandType::kLowPass && band <= BandType::kBandStop; }
constexpr bool HasTwoEdges(BandType band) { return band == BandType::kBandPass || band == BandType::kBandStop; }

/// The edges of a band, 1 being half the sample rate. Low-pass and high-pass use `first` only.
struct BandEdges {
  double first = 0;
  double second = 0;
};

}  // namespace korvane
