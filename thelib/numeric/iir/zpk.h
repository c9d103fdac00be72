#pragma once

#include <complex>
#include <span>
#include <vector>

#include "numeric/response.h"
#include "numeric/roots.h"

namespace korvane {

/// A transfer function as zeros, poles and gain. Unlike its polynomials, this form stays exact at any order.
struct Zpk {
  Roots zeros;
  Roots poles;
  double gain = 1;

  bool operator==(const Zpk&) const = default;
};

/// H(z) = (b[0] + b[1] / z + ...) / (a[0] + a[1] / z + ...), with a[0] = 1.
struct TransferFunction {
  std::vector<double> b;
  std::vector<double> a;
};

/// Expands the polynomials. Rounding moves their roots far enough to make narrow filters unstable: filter with
/// SectionCascade instead.
TransferFunction zpk_to_tf(const Zpk& filter);

/// The product of all values; 1 for none.
std::complex<double> cplx_prod(std::span<const std::complex<double>> values);

/// The product of all (x - zero) over that of all (x - pole). The roots come in conjugate pairs, so it is real.
double EvaluateRoots(const Roots& zeros, const Roots& poles, double x);

/// The transfer function of a digital filter at z = exp(j angle).
std::complex<double> ResponseAt(const Zpk& filter, double angle);

/// The response of a digital filter at `points` frequencies from 0 to half the sample rate, both included.
std::vector<double> freq_response(std::size_t points, ResponseMode mode, const Zpk& filter);

/// Minus the slope of the phase, in samples, at the same frequencies.
std::vector<double> IirGroupDelay(const Zpk& filter, std::size_t points);

}  // namespace korvane
