#pragma once

#include <span>

// The classic transforms: in place, without tables and without allocation. For repeated or long real transforms
// FftEngine is many times faster.
//
// Forward means X[k] = sum of x[n] * exp(-2 pi j n k / N), unscaled and in natural order. N is the length of the
// arrays. A length that a routine cannot take is reported as a failed check, and the arrays stay as they are.

namespace korvane {

enum class FftAlgorithm {
  kRadix2 = 0,
  kRadix4 = 1,
  kSplitRadix = 2,
  kBest = 3,  ///< Whichever suits the length.
};

/// N is a power of two.
void fft_radix2(std::span<double> re, std::span<double> im);
/// N is a power of four.
void fft_radix4(std::span<double> re, std::span<double> im);
/// N is a power of two, at least 8.
void fft_split_radix(std::span<double> re, std::span<double> im);

/// The inverse transform, divided by N.
void ifft(std::span<double> re, std::span<double> im, FftAlgorithm algorithm = FftAlgorithm::kBest);

/// The first `out_re.size()` values of the inverse transform of any length, by the direct sum.
void idft(std::span<const double> in_re, std::span<const double> in_im, std::span<double> out_re,
          std::span<double> out_im);

/// All N bins of the real samples in `x`, through a complex transform of N/2 points. The real parts replace the
/// samples.
void real_fft(std::span<double> x, std::span<double> im, FftAlgorithm algorithm = FftAlgorithm::kBest);
/// The same through the Hartley transform.
void real_fft_fht(std::span<double> x, std::span<double> im);
/// The same by whichever way suits the length, divided by `scale`.
void fft_forward(std::span<double> x, std::span<double> im, double scale);

/// Completes the spectrum of real samples from its bins 0 to N/2.
void MirrorSpectrum(std::span<double> re, std::span<double> im);

}  // namespace korvane
