#include "numeric/fft/fft.h"

#include <bit>
#include <complex>

#include "numeric/fft/digit_reversal.h"
#include "numeric/fft/fht.h"
#include "numeric/fft/twiddle.h"
#include "platform/assertion.h"

namespace korvane {
namespace {

using Complex = std::complex<double>;

constexpr std::size_t kShortestSplitRadix = 8;

Complex TimesJ(Complex z) { return {-z.imag(), z.real()}; }

/// Two arrays seen as one of complex numbers.
struct Sequence {
  std::span<double> re, im;

  std::size_t size() const { return re.size(); }
  Complex operator[](std::size_t i) const { return {re[i], im[i]}; }
  void Set(std::size_t i, Complex z) const {
    re[i] = z.real();
    im[i] = z.imag();
  }
  Sequence Slice(std::size_t first, std::size_t count) const {
    return {re.subspan(first, count), im.subspan(first, count)};
  }
  /// z[i], z[j] = z[i] + w z[j], z[i] - w z[j]
  void Butterfly(std::size_t i, std::size_t j, Complex w) const {
    const Complex a = (*this)[i], b = w * (*this)[j];
    Set(i, a + b);
    Set(j, a - b);
  }
  template <std::size_t kRadix>
  void Reorder() const {
    ReverseDigitOrder<kRadix>(re);
    ReverseDigitOrder<kRadix>(im);
  }
};

/// Decimation in time.
void Radix2(Sequence z) {
  z.Reorder<2>();
  for (std::size_t half = 1; half < z.size(); half *= 2) {
    for (std::size_t k = 0; k < half; ++k) {
      const Complex w = Twiddle(k, 2 * half);
      for (std::size_t i = k; i < z.size(); i += 2 * half) z.Butterfly(i, i + half, w);
    }
  }
}

/// Decimation in frequency.
void Radix4(Sequence z) {
  for (std::size_t quarter = z.size() / 4; quarter > 0; quarter /= 4) {
    for (std::size_t k = 0; k < quarter; ++k) {
      const Complex w1 = Twiddle(k, 4 * quarter), w2 = w1 * w1, w3 = w2 * w1;
      for (std::size_t i = k; i < z.size(); i += 4 * quarter) {
        const Complex a = z[i], b = z[i + quarter], c = z[i + 2 * quarter], d = z[i + 3 * quarter];
        z.Set(i, a + c + (b + d));
        z.Set(i + quarter, (a - c - TimesJ(b - d)) * w1);
        z.Set(i + 2 * quarter, (a + c - (b + d)) * w2);
        z.Set(i + 3 * quarter, (a - c + TimesJ(b - d)) * w3);
      }
    }
  }
  z.Reorder<4>();
}

/// Decimation in frequency into a half and two quarters; leaves the bins in bit-reversed order.
void SplitRadixStages(Sequence z) {
  if (z.size() == 2) z.Butterfly(0, 1, 1);
  const std::size_t quarter = z.size() / 4;
  if (quarter == 0) return;
  for (std::size_t k = 0; k < quarter; ++k) {
    const Complex w = Twiddle(k, z.size());
    const Complex a = z[k], b = z[k + quarter], c = z[k + 2 * quarter], d = z[k + 3 * quarter];
    z.Set(k, a + c);
    z.Set(k + quarter, b + d);
    z.Set(k + 2 * quarter, (a - c - TimesJ(b - d)) * w);
    z.Set(k + 3 * quarter, (a - c + TimesJ(b - d)) * (w * w * w));
  }
  SplitRadixStages(z.Slice(0, 2 * quarter));
  SplitRadixStages(z.Slice(2 * quarter, quarter));
  SplitRadixStages(z.Slice(3 * quarter, quarter));
}

bool Takes(FftAlgorithm algorithm, std::size_t n) {
  if (algorithm == FftAlgorithm::kRadix4) return IsPowerOfFour(n);
  return std::has_single_bit(n) && (algorithm != FftAlgorithm::kSplitRadix || n >= kShortestSplitRadix);
}

bool CheckLength(FftAlgorithm algorithm, Sequence z) {
  return KORVANE_CHECK(z.re.size() == z.im.size() && Takes(algorithm, z.size()));
}

void Forward(FftAlgorithm algorithm, Sequence z) {
  if (!CheckLength(algorithm, z)) return;
  if (algorithm == FftAlgorithm::kRadix2) {
    Radix2(z);
  } else if (algorithm != FftAlgorithm::kSplitRadix && IsPowerOfFour(z.size())) {
    Radix4(z);
  } else {
    SplitRadixStages(z);
    z.Reorder<2>();
  }
}

void Divide(std::span<double> values, double divisor) {
  for (double& value : values) value /= divisor;
}

}  // namespace

void fft_radix2(std::span<double> re, std::span<double> im) { Forward(FftAlgorithm::kRadix2, {re, im}); }
void fft_radix4(std::span<double> re, std::span<double> im) { Forward(FftAlgorithm::kRadix4, {re, im}); }
void fft_split_radix(std::span<double> re, std::span<double> im) { Forward(FftAlgorithm::kSplitRadix, {re, im}); }

void ifft(std::span<double> re, std::span<double> im, FftAlgorithm algorithm) {
  if (!CheckLength(algorithm, {re, im})) return;
  Forward(algorithm, {im, re});  // Exchanging the two parts reverses the direction.
  Divide(re, static_cast<double>(re.size()));
  Divide(im, static_cast<double>(im.size()));
}

void idft(std::span<const double> in_re, std::span<const double> in_im, std::span<double> out_re,
          std::span<double> out_im) {
  const std::size_t n = in_re.size();
  if (!KORVANE_CHECK(n > 0 && in_im.size() == n && out_re.size() == out_im.size())) return;
  const Sequence out{out_re, out_im};
  for (std::size_t i = 0; i < out.size(); ++i) {
    Complex sum;
    for (std::size_t k = 0; k < n; ++k) sum += Complex(in_re[k], in_im[k]) * std::conj(Twiddle(i * k % n, n));
    out.Set(i, sum / static_cast<double>(n));
  }
}

void real_fft(std::span<double> x, std::span<double> im, FftAlgorithm algorithm) {
  const Sequence bins{x, im};
  const std::size_t half = x.size() / 2;
  if (!CheckLength(FftAlgorithm::kBest, bins) || !KORVANE_CHECK(Takes(algorithm, half))) return;

  // Even samples as real parts and odd ones as imaginary parts; from the top, so that no unread sample is lost.
  const Sequence packed = bins.Slice(half, half);
  for (std::size_t k = half; k-- > 0;) packed.Set(k, {x[2 * k], x[2 * k + 1]});
  Forward(algorithm, packed);

  for (std::size_t k = 1; k < half; ++k) {
    const Complex a = packed[k], b = std::conj(packed[half - k]);
    bins.Set(k, (a + b - TimesJ(a - b) * Twiddle(k, x.size())) / 2.0);
  }
  const Complex sums = packed[0];
  bins.Set(0, sums.real() + sums.imag());
  bins.Set(half, sums.real() - sums.imag());
  MirrorSpectrum(x, im);
}

void real_fft_fht(std::span<double> x, std::span<double> im) {
  const Sequence bins{x, im};
  if (!CheckLength(FftAlgorithm::kBest, bins)) return;
  const std::size_t n = x.size();
  IsPowerOfFour(n) ? fht_radix4(x) : fht_radix2(x);
  for (std::size_t k = 1; k < n / 2; ++k) bins.Set(k, {(x[k] + x[n - k]) / 2, (x[n - k] - x[k]) / 2});
  im[0] = im[n / 2] = 0;
  MirrorSpectrum(x, im);
}

void fft_forward(std::span<double> x, std::span<double> im, double scale) {
  if (!CheckLength(FftAlgorithm::kBest, {x, im})) return;
  IsPowerOfFour(x.size()) ? real_fft_fht(x, im) : real_fft(x, im, FftAlgorithm::kRadix4);
  Divide(x, scale);
  Divide(im, scale);
}

void MirrorSpectrum(std::span<double> re, std::span<double> im) {
  const std::size_t n = re.size();
  for (std::size_t k = 1; k < n / 2; ++k) re[n - k] = re[k];
  for (std::size_t k = 1; k < n / 2; ++k) im[n - k] = -im[k];
}

}  // namespace korvane
