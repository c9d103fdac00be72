#pragma once

#include <algorithm>
#include <cmath>

namespace korvane {

/// What a magnitude of zero reads. It is finite so that averages and axis fits survive it.
inline constexpr double kFloorDb = -800.0;

inline double AmplitudeToDb(double amplitude) { return std::max(kFloorDb, 20.0 * std::log10(amplitude)); }
inline double PowerToDb(double power) { return std::max(kFloorDb, 10.0 * std::log10(power)); }

}  // namespace korvane
