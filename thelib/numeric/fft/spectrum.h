#pragma once

#include <cstdint>
#include <span>

namespace korvane {

/// The values are those of the settings. An unknown one counts as kVrms.
enum class AmplitudeUnit : std::uint32_t { kVrms = 1, kDbVrms = 2, kDbmVrms = 4, kDbmW = 8 };

/// The values are those of the settings. An unknown one counts as kDegrees.
enum class PhaseUnit : std::uint32_t { kDegrees = 0x10000001, kRadians = 0x10000002 };

/// Converts RMS volts in place; dBmW is the power into 50 ohms. Zero reads kFloorDb in the logarithmic units.
void amplitude_to_unit(AmplitudeUnit unit, std::span<double> values);

/// The angle of each bin of `phase`, or 0 where the magnitude is 0.001 or less and the angle would be noise.
/// The three inputs are at least as long as `phase`.
void spectrum_phase(std::span<const double> re, std::span<const double> im, std::span<const double> magnitude,
                    PhaseUnit unit, std::span<double> phase);

}  // namespace korvane
