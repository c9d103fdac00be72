#pragma once

#include <cmath>
#include <complex>

namespace korvane {

/// A modulus k (not the parameter k^2) together with its complement sqrt(1 - k^2). Filters need moduli so close to 1
/// that they round to it, and then only the complement tells them apart. Converts from a plain k.
struct Modulus {
  Modulus(double modulus) : k(std::abs(modulus)), complement(std::sqrt((1 - k) * (1 + k))) {}
  Modulus(double modulus, double its_complement) : k(modulus), complement(its_complement) {}

  Modulus Complementary() const { return {complement, k}; }

  double k;
  double complement;  ///< NaN for k above 1.
};

struct JacobiValues {
  double sn, cn, dn;
};

/// The complete elliptic integral of the first kind; the largest double for k = 1.
double CompleteEllipticK(Modulus modulus);
/// The incomplete one, for k below 1.
double ellip_F(double phi, Modulus modulus);

/// The Jacobi amplitude, for k up to 1.
double ellip_am(double u, Modulus modulus);
JacobiValues ellip_sncndn(double u, Modulus modulus);
std::complex<double> ellip_cn_complex(std::complex<double> w, Modulus modulus);
std::complex<double> ellip_dn_complex(std::complex<double> w, Modulus modulus);

/// The u whose cn is `x`.
double ellip_arccn(double x, Modulus modulus);
/// The u whose dn is `x`.
double ellip_arcdn(double x, Modulus modulus);

/// Solves the degree equation: the selectivity of the elliptic filter with this order and discrimination (below 1).
Modulus ellip_degree(int order, Modulus discrimination);

}  // namespace korvane
