#pragma once

#include <span>

// The Hartley transform in place: H[k] = sum of x[n] * (cos + sin)(2 pi n k / N). Applied twice it gives N times the
// input. A length that a routine cannot take is reported as a failed check, and the array stays as it is.

namespace korvane {

/// N is a power of two.
void fht_radix2(std::span<double> x);
/// N is a power of four.
void fht_radix4(std::span<double> x);
/// `inverse` divides the result by 4096.
void fht_4096(std::span<double, 4096> x, bool inverse);

}  // namespace korvane
