#include "numeric/iir/zpk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>

#include "numeric/decibel.h"
#include "numeric/polynomial.h"

namespace korvane {
namespace {

using Complex = std::complex<double>;

/// A root this close to the unit circle was meant to be on it.
constexpr double kOnCircleTolerance = 1e-12;
/// As far above 0 dB as kFloorDb is below.
constexpr double kMostLogMagnitude = -kFloorDb / 20 * std::numbers::ln10;

std::vector<double> Expand(const Roots& roots, double gain) {
  std::vector<Complex> product{1};
  for (const Complex root : roots) product = MultiplyComplexPolynomials(product, std::array<Complex, 2>{1, -root});
  std::vector<double> coefficients;
  coefficients.reserve(product.size());
  for (const Complex coefficient : product) coefficients.push_back(gain * coefficient.real());
  return coefficients;
}

/// The logarithm of the product of (1 - root * delay), which itself would soon underflow, with its angle in (-pi, pi].
/// One logarithm and one arctangent in all rather than one of each a root, which were most of the time of a response:
/// the squared lengths are multiplied with the exponent of their product kept apart, and the angle is that of the
/// product of the factors scaled to length 1. The products are written out, as none of their terms is infinite or
/// undefined.
Complex LogProduct(const Roots& roots, Complex delay) {
  // Bounds within which the product stays far inside the range of a double.
  constexpr double kLeast = 0x1p-500, kMost = 0x1p500;
  double norms = 1;  // times 2 to the `exponent`
  int exponent = 0;
  double turn_re = 1, turn_im = 0;
  for (const Complex root : roots) {
    const double re = 1 - (root.real() * delay.real() - root.imag() * delay.imag());
    const double im = -(root.real() * delay.imag() + root.imag() * delay.real());
    const double norm = re * re + im * im;
    if (const double product = norms * norm; product >= kLeast && product <= kMost) {
      norms = product;
    } else {
      // Out of the bounds, or out of the range already, as with the factor of a root far outside the circle: the
      // product of the two with their exponents taken apart.
      int kept = 0, more = 0;
      norms = std::frexp(norms, &kept) * std::frexp(norm, &more);
      exponent += kept + more;
    }
    if (norm == 0) continue;
    const double length = std::sqrt(norm);
    const double next_re = (turn_re * re - turn_im * im) / length;
    turn_im = (turn_re * im + turn_im * re) / length;
    turn_re = next_re;
  }
  return {(std::log(norms) + exponent * std::numbers::ln2) / 2, std::atan2(turn_im, turn_re)};
}

/// The group delay of the factors (1 - root * delay). A root on the circle adds half a sample everywhere; the jump of
/// the phase at the root itself is no delay.
double DelayOfFactors(const Roots& roots, Complex delay) {
  double sum = 0;
  for (const Complex root : roots) {
    const double inside = 1 - std::norm(root);
    sum += std::abs(inside) < kOnCircleTolerance ? 0.5 : (1 - inside / std::norm(1.0 - root * delay)) / 2;
  }
  return sum;
}

}  // namespace

TransferFunction zpk_to_tf(const Zpk& filter) { return {Expand(filter.zeros, filter.gain), Expand(filter.poles, 1)}; }

Complex cplx_prod(std::span<const Complex> values) {
  return std::accumulate(values.begin(), values.end(), Complex(1), std::multiplies());
}

double EvaluateRoots(const Roots& zeros, const Roots& poles, double x) {
  // Factor by factor, because either product alone may overflow.
  Roots factors(std::max(zeros.size(), poles.size()), 1);
  for (std::size_t i = 0; i < zeros.size(); ++i) factors[i] = x - zeros[i];
  for (std::size_t i = 0; i < poles.size(); ++i) factors[i] /= x - poles[i];
  return cplx_prod(factors).real();
}

Complex ResponseAt(const Zpk& filter, double angle) {
  const Complex delay = std::polar(1.0, -angle);
  const Complex logarithm = LogProduct(filter.zeros, delay) - LogProduct(filter.poles, delay);
  // A loaded filter may have a pole on the circle; its response there stays finite too.
  const double log_magnitude = std::fmin(logarithm.real() + std::log(std::abs(filter.gain)), kMostLogMagnitude);
  return std::polar(std::exp(log_magnitude), logarithm.imag()) * std::copysign(1.0, filter.gain);
}

std::vector<double> freq_response(std::size_t points, ResponseMode mode, const Zpk& filter) {
  std::vector<Complex> values(points);
  for (std::size_t i = 0; i < points; ++i) values[i] = ResponseAt(filter, ClosedGridAngle(i, points));
  return ToResponse(values, mode);
}

std::vector<double> IirGroupDelay(const Zpk& filter, std::size_t points) {
  std::vector<double> delays(points);
  for (std::size_t i = 0; i < points; ++i) {
    const Complex delay = std::polar(1.0, -ClosedGridAngle(i, points));
    delays[i] = DelayOfFactors(filter.zeros, delay) - DelayOfFactors(filter.poles, delay);
  }
  return delays;
}

}  // namespace korvane
