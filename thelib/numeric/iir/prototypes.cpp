#include "numeric/iir/prototypes.h"

#include <cmath>
#include <numbers>

#include "numeric/iir/conversions.h"
#include "numeric/iir/elliptic.h"

namespace korvane {
namespace {

using Complex = std::complex<double>;

void AddPair(Roots& roots, Complex root) { roots.insert(roots.end(), {root, std::conj(root)}); }

double PairAngle(int pair, int order) { return (2 * pair + 1) * std::numbers::pi / (2 * order); }

/// Poles at even angles on the left half of an ellipse with these half-axes.
Roots PolesOnEllipse(int order, double real_axis, double imaginary_axis) {
  Roots poles;
  for (int pair = 0; pair < order / 2; ++pair) {
    const double angle = PairAngle(pair, order);
    AddPair(poles, {-std::sin(angle) * real_axis, std::cos(angle) * imaginary_axis});
  }
  if (order % 2 != 0) poles.emplace_back(-real_axis);
  return poles;
}

Roots ChebyshevPoles(int order, double epsilon) {
  const double spread = std::asinh(1 / epsilon) / order;
  return PolesOnEllipse(order, std::sinh(spread), std::cosh(spread));
}

Zpk WithDcGain(Roots zeros, Roots poles, double dc_gain) {
  const double gain = dc_gain / EvaluateRoots(zeros, poles, 0);
  return {std::move(zeros), std::move(poles), gain};
}

/// An even order starts at the bottom of its ripple.
double DcGainWithRipple(int order, double epsilon) { return order % 2 != 0 ? 1 : 1 / std::hypot(1, epsilon); }

}  // namespace

Zpk buttap(int order) { return {{}, PolesOnEllipse(order, 1, 1), 1}; }

Zpk cheb1ap(int order, double ripple_db) {
  const double epsilon = RippleFactor(ripple_db);
  return WithDcGain({}, ChebyshevPoles(order, epsilon), DcGainWithRipple(order, epsilon));
}

Zpk cheb2ap(int order, double attenuation_db) {
  Roots zeros, poles = ChebyshevPoles(order, 1 / RippleFactor(attenuation_db));
  for (Complex& pole : poles) pole /= std::norm(pole);
  for (int pair = 0; pair < order / 2; ++pair) AddPair(zeros, {0, 1 / std::cos(PairAngle(pair, order))});
  return WithDcGain(std::move(zeros), std::move(poles), 1);
}

Zpk ellipap(int order, double ripple_db, double attenuation_db) {
  const double epsilon = RippleFactor(ripple_db);
  const Modulus discrimination = epsilon / RippleFactor(attenuation_db);
  const Modulus selectivity = ellip_degree(order, discrimination);
  const double quarter_period = CompleteEllipticK(selectivity);
  const double shift = ellip_arccn(epsilon / std::hypot(1, epsilon), discrimination.Complementary()) /
                       (order * CompleteEllipticK(discrimination));
  const auto pole_at = [&](double u) {
    const Complex w = Complex(u, -shift) * quarter_period;
    return Complex(0, 1) * ellip_cn_complex(w, selectivity) / ellip_dn_complex(w, selectivity);
  };

  Roots zeros, poles;
  for (int pair = 0; pair < order / 2; ++pair) {
    const double u = (2.0 * pair + 1) / order;
    const JacobiValues values = ellip_sncndn(u * quarter_period, selectivity);
    AddPair(zeros, {0, values.dn / (selectivity.k * values.cn)});
    AddPair(poles, pole_at(u));
  }
  if (order % 2 != 0) poles.emplace_back(pole_at(1).real());
  return WithDcGain(std::move(zeros), std::move(poles), DcGainWithRipple(order, epsilon));
}

}  // namespace korvane
