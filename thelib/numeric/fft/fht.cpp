#include "numeric/fft/fht.h"

#include <array>
#include <bit>
#include <complex>

#include "numeric/fft/digit_reversal.h"
#include "numeric/fft/twiddle.h"
#include "platform/assertion.h"

namespace korvane {
namespace {

using Complex = std::complex<double>;

template <std::size_t kRadix>
using Group = std::array<Complex, kRadix>;

Group<2> SmallTransform(const Group<2>& z) { return {z[0] + z[1], z[0] - z[1]}; }

Group<4> SmallTransform(const Group<4>& z) {
  const Complex turned = (z[1] - z[3]) * Complex(0, -1);
  return {z[0] + z[2] + (z[1] + z[3]), z[0] - z[2] + turned, z[0] + z[2] - (z[1] + z[3]), z[0] - z[2] - turned};
}

/// Joins the kRadix short transforms that lie side by side in `block`, at bin `k` and its mirror image.
/// The pair H[k], H[-k] is the Fourier bin ((H[k] + H[-k]) - j (H[k] - H[-k])) / 2, which joins in the usual way.
template <std::size_t kRadix>
void Join(std::span<double> block, std::size_t k, const Group<kRadix>& twiddles) {
  const std::size_t part = block.size() / kRadix;
  Group<kRadix> bins;
  for (std::size_t r = 0; r < kRadix; ++r) {
    const double ahead = block[r * part + k], behind = block[r * part + (part - k) % part];
    bins[r] = Complex(ahead + behind, behind - ahead) / 2.0 * twiddles[r];
  }
  bins = SmallTransform(bins);
  for (std::size_t r = 0; r < kRadix; ++r) {
    const std::size_t bin = r * part + k;
    block[bin] = bins[r].real() - bins[r].imag();
    block[(block.size() - bin) % block.size()] = bins[r].real() + bins[r].imag();
  }
}

/// Decimation in time.
template <std::size_t kRadix>
void Hartley(std::span<double> x) {
  ReverseDigitOrder<kRadix>(x);
  for (std::size_t size = kRadix; size <= x.size(); size *= kRadix) {
    for (std::size_t k = 0; k <= size / kRadix / 2; ++k) {
      Group<kRadix> twiddles;
      for (std::size_t r = 0; r < kRadix; ++r) twiddles[r] = Twiddle(r * k, size);
      for (std::size_t first = 0; first < x.size(); first += size) Join<kRadix>(x.subspan(first, size), k, twiddles);
    }
  }
}

}  // namespace

void fht_radix2(std::span<double> x) {
  if (KORVANE_CHECK(std::has_single_bit(x.size()))) Hartley<2>(x);
}

void fht_radix4(std::span<double> x) {
  if (KORVANE_CHECK(IsPowerOfFour(x.size()))) Hartley<4>(x);
}

void fht_4096(std::span<double, 4096> x, bool inverse) {
  fht_radix4(x);
  if (!inverse) return;
  for (double& value : x) value /= static_cast<double>(x.size());
}

}  // namespace korvane
