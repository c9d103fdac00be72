#pragma once

#include <complex>
#include <span>
#include <vector>

namespace korvane {

using Roots = std::vector<std::complex<double>>;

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

/// The product of (x - root) over all roots.
std::complex<double> EvaluateRoots(std::span<const std::complex<double>> roots, double x);

}  // namespace korvane
