#pragma once

// The 1-2-5 sequence from which every axis takes its value per division.

namespace korvane {

inline constexpr int kScaleCount = 84;

/// Entry `index` of 1e-10, 2e-10, 5e-10, 1e-9 ... 5e17; entry 30 is 1. An index beyond either end gives that end.
double ScaleStep(int index);

/// The entries an axis offers, both ends included.
struct ScaleIndexRange {
  int lowest = 0;
  int highest = kScaleCount - 1;

  /// The finest offered entry that is not below `step`, or the coarsest.
  int AtLeast(double step) const;
  /// The coarsest offered entry that is not above `step`, or the finest.
  int AtMost(double step) const;

  bool operator==(const ScaleIndexRange&) const = default;
};

/// 10 mV to 20 V a division.
inline constexpr ScaleIndexRange kVoltScales{24, 34};
/// 10 ns to 10 s a division.
inline constexpr ScaleIndexRange kOscilloscopeTimeScales{33, 60};
/// The entry 2, with which a value axis starts.
inline constexpr int kDefaultScaleIndex = 31;
inline constexpr int kDefaultDivisions = 10;

/// How many entries a probe of factor 10, 100 or 1000 moves a scale; 0 for any other factor.
int ProbeShift(int probe_factor);

}  // namespace korvane
