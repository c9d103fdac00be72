#pragma once

namespace korvane {

/// The modified Bessel function of the first kind and order 0. It overflows beyond about 709.
double bessel_i0(double x);

/// acosh(x); below 1 a failed check is reported and the result is 0.
double hyper_acosh(double x);

/// acosh(1 / x); the largest double at 0.
double asech(double x);

/// The Chebyshev polynomial T_n(x).
double cheb_poly(int n, double x);

/// T_n(1 + offset) for an offset of -1 or more. Near 1, where the polynomial is steepest, the sum would round off
/// the digits that matter.
double ChebyshevNearOne(int n, double offset);

}  // namespace korvane
