#pragma once

#include <cstddef>
#include <span>

namespace korvane {

inline constexpr std::size_t kMaxFirTaps = 4096;

/// Filters `signal` in place, starting from rest: y[n] = sum of taps[k] * x[n - k]. The tail is dropped.
/// No taps, or more than kMaxFirTaps, are reported as a failed check and leave the signal as it is.
/// Each thread keeps its work space, so only its first call allocates.
void convol(std::span<double> signal, std::span<const double> taps);

}  // namespace korvane
