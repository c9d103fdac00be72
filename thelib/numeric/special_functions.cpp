#include "numeric/special_functions.h"

#include <cmath>
#include <limits>

#include "numeric/polynomial.h"
#include "platform/assertion.h"

namespace korvane {
namespace {

// Rational approximations of I0 below and above kBesselSplit, lowest power first.
constexpr double kBesselSplit = 15;
constexpr double kSmallNumerator[] = {
    0.9999999999999997,    0.2466405579426905,    0.01478980363444585,   0.000382699355994036,  5.395676869878828e-06,
    4.700912200921704e-08, 2.733894920915608e-10, 1.115830108455192e-12, 3.301093025084127e-15, 7.209167098020555e-18,
    1.166898488777214e-20, 1.378948246502109e-23, 1.124884061857506e-26, 5.498556929587117e-30};
constexpr double kSmallDenominator[] = {0.4463598170691436, 0.001702205745042606, 2.792125684538934e-06,
                                        2.369902034785866e-09, 8.965900179621208e-13};
constexpr double kLargeNumerator[] = {0.119227374812067, 0.1947452015979746, 0.07629241821600588, 0.00847490358080155,
                                      0.0002023821945835647};
constexpr double kLargeDenominator[] = {0.2962898424533095,  0.4866115913196384,    0.1938352806477617,
                                        0.02261671093400046, 0.0006450448095075585, 1.52983578240045e-06};

}  // namespace

double bessel_i0(double x) {
  const double a = std::abs(x);
  if (a < kBesselSplit) {
    const double y = x * x;
    return poly_eval(y, kSmallNumerator) / poly_eval(kBesselSplit * kBesselSplit - y, kSmallDenominator);
  }
  const double z = 1 - kBesselSplit / a;
  return std::exp(a) * poly_eval(z, kLargeNumerator) / (std::sqrt(a) * poly_eval(z, kLargeDenominator));
}

double hyper_acosh(double x) { return KORVANE_CHECK(x >= 1) ? std::acosh(x) : 0; }

double asech(double x) { return x == 0 ? std::numeric_limits<double>::max() : hyper_acosh(1 / x); }

double cheb_poly(int n, double x) {
  const double value = ChebyshevNearOne(n, std::abs(x) - 1);
  return x < 0 && n % 2 != 0 ? -value : value;
}

double ChebyshevNearOne(int n, double offset) {
  const double half_chord = std::sqrt(std::abs(offset) / 2);
  return offset > 0 ? std::cosh(2.0 * n * std::asinh(half_chord)) : std::cos(2.0 * n * std::asin(half_chord));
}

}  // namespace korvane
