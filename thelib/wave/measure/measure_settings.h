#pragma once

#include <cstdint>

namespace korvane {

/// What counts as a signal and what as one level, in the unit of the samples.
struct AmplitudeLimits {
  double min_amplitude = 0;    ///< A channel whose standard deviation is lower gets no timing results.
  double level_tolerance = 0;  ///< The largest difference within the flat part of a plateau.
};

/// The user's settings of the frequency measurement.
struct MeasureSettings {
  bool enhanced_detector = true;         ///< "FreqEnhancementAlgorithm": four states in place of two levels.
  double sensitivity = 0.8;              ///< "FreqNormalSensitivity": thresholds, from the mean (0) to the levels (1).
  std::int32_t min_amplitude_codes = 5;  ///< "FreqNormalAdc".
  double min_amplitude_volts = 0.025;    ///< "FreqNormalMinV".

  /// For integer samples. The last bits of a 12-bit converter are noise, so its plateaus get more room.
  constexpr AmplitudeLimits ForCodes(unsigned bits_per_sample = 8) const {
    const double codes = min_amplitude_codes;
    return {codes, bits_per_sample == 12 ? codes : 1.0};
  }

  /// For samples in volts.
  constexpr AmplitudeLimits ForVolts() const {
    constexpr double kLevelToleranceVolts = 0.025;
    return {min_amplitude_volts, kLevelToleranceVolts};
  }

  bool operator==(const MeasureSettings&) const = default;
};

}  // namespace korvane
