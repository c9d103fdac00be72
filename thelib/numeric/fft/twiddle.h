#pragma once

#include <complex>
#include <cstddef>
#include <numbers>

namespace korvane {

/// exp(-2 pi j k / n)
inline std::complex<double> Twiddle(std::size_t k, std::size_t n) {
  return std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
}

}  // namespace korvane
