#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "numeric/fft/spectrum.h"

// Throughout, `magnitude` is the lower half of a spectrum in RMS volts: exactly bins 0 to N/2 - 1 of an N-point
// transform, bin k standing for k * sample_rate / N.

namespace korvane {

/// The fundamental and harmonics 2 to 7.
inline constexpr std::size_t kHarmonicLineCount = 7;

/// Every value is finite. All are 0 without a fundamental.
struct HarmonicInfo {
  AmplitudeUnit m_unit = AmplitudeUnit::kVrms;
  double m_snr_value = 0;    ///< dB
  double m_sinad_value = 0;  ///< dB
  double m_enob_value = 0;   ///< bits
  double m_thd_db_value = 0;
  double m_thd_percent_value = 0;
  double m_sfdr_value = 0;                                        ///< dB
  std::array<double, kHarmonicLineCount> m_harmonic_freq{};       ///< Hz; 0 marks an absent line.
  std::array<double, kHarmonicLineCount> m_harmonic_amplitude{};  ///< In m_unit; 0 for an absent line.
  std::array<std::int32_t, kHarmonicLineCount> m_harmonic_bin{};

  bool operator==(const HarmonicInfo&) const = default;
};

// `lobe_half_width` is how far the main lobe of the window that the spectrum was made with reaches from a line, in
// bins of this spectrum: MainLobeHalfWidth(), times the length of the transform over that of the window.

/// Finds the lines near the multiples of `fundamental_hz` (below 1: there is none) and works out the figures.
/// Allocates nothing.
HarmonicInfo harmonic_analysis(std::span<const double> magnitude, AmplitudeUnit unit, double fundamental_hz,
                               std::uint32_t sample_rate, double lobe_half_width);

/// Where harmonic `k` shows after folding at half the sample rate; 0 if it lands on either end of the spectrum.
double harmonic_frequency(int k, double fundamental_hz, std::uint32_t sample_rate);

/// The largest bin within 3 % (at least three bins) of `expected_hz`. Nothing below 1 Hz or beyond the spectrum.
std::optional<std::size_t> find_peak_bin(std::span<const double> magnitude, std::uint32_t sample_rate,
                                         double expected_hz);

/// The largest bin that belongs neither to DC nor to the fundamental of `info`, if any is left.
std::optional<std::size_t> find_spur_bin(std::span<const double> magnitude, const HarmonicInfo& info,
                                         double lobe_half_width);

/// Sets the six figures of `info` from its lines. They are ratios of power in which DC, the fundamental and each
/// harmonic count with their main lobe, or with as much of it as stands above the noise, so they do not depend on the
/// length. The side lobes count as noise, so the window limits how high SNR and SINAD read. Those two and ENOB are 0
/// when the spectrum is so short that the lobes leave no bin for the noise; THD and SFDR need none.
void harmonic_figures(std::span<const double> magnitude, HarmonicInfo& info, double lobe_half_width);

}  // namespace korvane
