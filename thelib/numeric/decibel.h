#pragma once

#include <algorithm>
#include <span>

namespace korvane {

/// What a magnitude of zero reads. It is finite so that averages and axis fits survive it.
inline constexpr double kFloorDb = -800.0;

/// The base-10 logarithm that every decibel figure is taken with, so that one quantity reads the same wherever it is
/// converted. Within two units in the last place of std::log10 for positive numbers, and the same as std::log10 for
/// zero, subnormal and negative numbers, infinities and what is not a number. AmplitudesToDb gives the same as this,
/// many values at once.
double Log10(double value);

inline double AmplitudeToDb(double amplitude) { return std::max(kFloorDb, 20.0 * Log10(amplitude)); }
inline double PowerToDb(double power) { return std::max(kFloorDb, 10.0 * Log10(power)); }

/// AmplitudeToDb(value * factor) of each value, in place, with the same results: for the bins of long spectra.
void AmplitudesToDb(std::span<double> values, double factor = 1);

}  // namespace korvane
