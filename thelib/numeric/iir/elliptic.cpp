#include "numeric/iir/elliptic.h"

#include <array>
#include <limits>
#include <numbers>

#include "numeric/special_functions.h"
#include "platform/assertion.h"

namespace korvane {
namespace {

using std::numbers::pi;

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr int kMostMeanSteps = 30;

/// The pairs on the way from 1 and the complement to their arithmetic-geometric mean.
struct MeanSteps {
  explicit MeanSteps(Modulus modulus) {
    a[0] = 1;
    b[0] = modulus.complement;
    for (; count < kMostMeanSteps && std::abs(a[count] - b[count]) > a[count] * kEpsilon; ++count) {
      a[count + 1] = (a[count] + b[count]) / 2;
      b[count + 1] = std::sqrt(a[count] * b[count]);
    }
  }
  double Mean() const { return (a[count] + b[count]) / 2; }

  std::array<double, kMostMeanSteps + 1> a{}, b{};
  int count = 0;
};

/// What cn and dn of x + j y are made of.
struct ComplexParts {
  ComplexParts(std::complex<double> w, Modulus modulus)
      : x(ellip_sncndn(w.real(), modulus)),
        y(ellip_sncndn(w.imag(), modulus.Complementary())),
        denominator(y.cn * y.cn + std::pow(modulus.k * x.sn * y.sn, 2)) {}

  JacobiValues x, y;
  double denominator;
};

/// The modulus whose nome is exp(-pi * ratio), for a ratio K'/K of 1 or more, where the products settle at once.
Modulus FromPeriodRatio(double ratio) {
  const double nome = std::exp(-pi * ratio);
  double k = 4 * std::exp(-pi * ratio / 2);
  for (double odd_power = nome; odd_power > kEpsilon / 8; odd_power *= nome * nome) {
    k *= std::pow((1 + odd_power * nome) / (1 + odd_power), 4);
  }
  return k;
}

}  // namespace

double CompleteEllipticK(Modulus modulus) {
  return modulus.complement == 0 ? std::numeric_limits<double>::max() : pi / 2 / MeanSteps(modulus).Mean();
}

double ellip_F(double phi, Modulus modulus) {
  const MeanSteps steps(modulus);
  // Each Landen step about doubles the angle. This form of it is continuous, so any number of periods comes through.
  for (int i = 0; i < steps.count; ++i) {
    const double s = std::sin(phi), c = std::cos(phi), a = steps.a[i], b = steps.b[i];
    phi = 2 * phi - std::atan((a - b) * s * c / (a * c * c + b * s * s));
  }
  return std::ldexp(phi, -steps.count) / steps.Mean();
}

double ellip_am(double u, Modulus modulus) {
  if (modulus.complement == 0) return std::atan(std::sinh(u));
  const MeanSteps steps(modulus);
  double phi = std::ldexp(steps.Mean() * u, steps.count);
  for (int i = steps.count; i > 0; --i) {
    // asin(sin(phi) * c / a), written so that it stays exact where c / a nears 1.
    const double c = (steps.a[i - 1] - steps.b[i - 1]) / 2;
    phi = (phi + std::atan2(c * std::sin(phi), std::hypot(steps.b[i], c * std::cos(phi)))) / 2;
  }
  return phi;
}

JacobiValues ellip_sncndn(double u, Modulus modulus) {
  if (modulus.k > 1) {
    const JacobiValues reciprocal = ellip_sncndn(modulus.k * u, 1 / modulus.k);
    return {reciprocal.sn / modulus.k, reciprocal.dn, reciprocal.cn};
  }
  if (modulus.complement == 0) return {std::tanh(u), 1 / std::cosh(u), 1 / std::cosh(u)};
  const double phi = ellip_am(u, modulus), sn = std::sin(phi), cn = std::cos(phi);
  return {sn, cn, std::hypot(cn, modulus.complement * sn)};
}

std::complex<double> ellip_cn_complex(std::complex<double> w, Modulus modulus) {
  const auto [x, y, denominator] = ComplexParts(w, modulus);
  return std::complex(x.cn * y.cn, -x.sn * x.dn * y.sn * y.dn) / denominator;
}

std::complex<double> ellip_dn_complex(std::complex<double> w, Modulus modulus) {
  const auto [x, y, denominator] = ComplexParts(w, modulus);
  return std::complex(x.dn * y.cn * y.dn, -modulus.k * modulus.k * x.sn * x.cn * y.sn) / denominator;
}

double ellip_arccn(double x, Modulus modulus) {
  if (modulus.k > 1) return ellip_arcdn(x, 1 / modulus.k) / modulus.k;
  return modulus.complement == 0 ? asech(x) : ellip_F(std::acos(x), modulus);
}

double ellip_arcdn(double x, Modulus modulus) {
  if (modulus.k > 1) return ellip_arccn(x, 1 / modulus.k) / modulus.k;
  if (modulus.k == 0) return 0;
  return modulus.complement == 0 ? asech(x) : ellip_F(std::asin(std::sqrt(1 - x * x) / modulus.k), modulus);
}

// The degree equation divides the ratio K'/K by the order. Going through the nome keeps both the modulus and its
// complement exact, however small either is.
Modulus ellip_degree(int order, Modulus discrimination) {
  if (!KORVANE_CHECK(order > 0)) return discrimination;
  const double ratio = CompleteEllipticK(discrimination.Complementary()) / CompleteEllipticK(discrimination) / order;
  return ratio >= 1 ? FromPeriodRatio(ratio) : FromPeriodRatio(1 / ratio).Complementary();
}

}  // namespace korvane
