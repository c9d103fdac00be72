#include "numeric/iir/order.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/iir/conversions.h"
#include "numeric/iir/elliptic.h"
#include "platform/assertion.h"

namespace korvane {
namespace {

constexpr double kMostEllipticAttenuationDb = 160;
/// Leaves room to double an order twice.
constexpr int kMostOrder = std::numeric_limits<int>::max() / 4;

/// The targets with a band-stop's pass band narrowed to centre it where its stop band is. The transformation is
/// symmetric about the centre of the pass edges, so otherwise one stop edge asks for a steeper filter than the other.
/// Of all narrower pass bands this one keeps the stop edges farthest from the pass edges in the prototype, and so needs
/// the least order: a filter that passes it passes the given one.
IirTargets Centred(IirTargets targets) {
  BandEdges& pass = targets.pass;
  const BandEdges stop = targets.stop;
  const bool ordered = pass.first < stop.first && stop.first < stop.second && stop.second < pass.second;
  if (targets.band != BandType::kBandStop || !ordered) return targets;
  const double p1 = Prewarp(pass.first), p2 = Prewarp(pass.second);
  const double centre_squared = Prewarp(stop.first) * Prewarp(stop.second);
  if (p1 * p2 > centre_squared) {
    pass.second = Unwarp(centre_squared / p1);
  } else {
    pass.first = Unwarp(centre_squared / p2);
  }
  return targets;
}

/// The stop edge of the low-pass prototype whose pass edge is 1; NaN if it has none beyond that.
double Selectivity(const IirTargets& targets) {
  const BandType band = targets.band;
  const BandEdges pass = targets.pass, stop = targets.stop;
  static_cast<void>(KORVANE_CHECK(std::max({pass.first, pass.second, stop.first, stop.second}) <= 1));
  const double p1 = Prewarp(pass.first), p2 = Prewarp(pass.second);
  const auto ratio_at = [&](double stop_edge) {
    const double s = Prewarp(stop_edge);
    const double ratio = HasTwoEdges(band) ? std::abs((s * s - p1 * p2) / (s * (p2 - p1))) : s / p1;
    return IsInverted(band) ? 1 / ratio : ratio;
  };
  const double ratio = HasTwoEdges(band) ? std::min(ratio_at(stop.first), ratio_at(stop.second)) : ratio_at(stop.first);
  return IsValid(band) && ratio > 1 && std::isfinite(ratio) ? ratio : std::numeric_limits<double>::quiet_NaN();
}

double Discrimination(const IirTargets& targets) {
  return RippleFactor(targets.attenuation_db) / RippleFactor(targets.ripple_db);
}

int OrderAbove(double quotient) {
  return quotient >= 0 && quotient < kMostOrder ? static_cast<int>(quotient + 1) : kNoOrder;
}

int ChebyshevOrder(const IirTargets& targets) {
  return OrderAbove(std::acosh(Discrimination(targets)) / std::acosh(Selectivity(targets)));
}

/// The edges of the filter at which its prototype has the frequency `prototype`.
BandEdges EdgesAt(const IirTargets& targets, double prototype) {
  const double p1 = Prewarp(targets.pass.first), p2 = Prewarp(targets.pass.second);
  const double stretch = IsInverted(targets.band) ? 1 / prototype : prototype;
  if (!HasTwoEdges(targets.band)) return {Unwarp(p1 * stretch), 0};
  const double half_width = std::abs(p2 - p1) * stretch / 2;
  const double upper = std::sqrt(p1 * p2 + half_width * half_width) + half_width;
  return {Unwarp(p1 * p2 / upper), Unwarp(upper)};
}

int ButterworthOrder(const IirTargets& targets, double selectivity) {
  return OrderAbove(std::log(Discrimination(targets)) / std::log(selectivity));
}

/// The half-power frequency of the Butterworth low-pass that loses `loss_db` at `edge`.
double HalfPowerFrequency(int order, double edge, double loss_db) {
  return edge / std::pow(RippleFactor(loss_db), 1.0 / order);
}

}  // namespace

OrderEstimate buttord(const IirTargets& given) {
  const IirTargets targets = Centred(given);
  const double selectivity = Selectivity(targets);
  const int order = ButterworthOrder(targets, selectivity);
  if (order == kNoOrder) return {};
  return {order, EdgesAt(targets, HalfPowerFrequency(order, selectivity, targets.attenuation_db))};
}

BandEdges ButterworthEdges(const IirTargets& given, int order) {
  const IirTargets targets = Centred(given);
  const double selectivity = Selectivity(targets);
  const int least_order = ButterworthOrder(targets, selectivity);
  if (least_order == kNoOrder) return {};
  double half_power = HalfPowerFrequency(least_order, selectivity, targets.attenuation_db);
  if (order > least_order) {
    half_power = std::max(half_power, HalfPowerFrequency(order, 1, targets.ripple_db));
    half_power = std::min(half_power, HalfPowerFrequency(order, selectivity, targets.attenuation_db));
  }
  return EdgesAt(targets, half_power);
}

OrderEstimate cheb1ord(const IirTargets& given) {
  const IirTargets targets = Centred(given);
  return {ChebyshevOrder(targets), targets.pass};
}

OrderEstimate cheb2ord(const IirTargets& given) {
  const IirTargets targets = Centred(given);
  const int order = ChebyshevOrder(targets);
  if (targets.band != BandType::kBandPass || order == kNoOrder) return {order, targets.stop};
  // A band-pass is centred where its pass band is, not where its stop band is.
  const double stop_edge = std::cosh(std::acosh(Discrimination(targets)) / order);
  return {order, EdgesAt(targets, stop_edge)};
}

OrderEstimate ellipord(const IirTargets& given) {
  const IirTargets targets = Centred(given);
  return {ellip_order_from_ripple(Selectivity(targets), targets.ripple_db, targets.attenuation_db), targets.pass};
}

int ellip_order_from_ripple(double ratio, double ripple_db, double attenuation_db) {
  if (attenuation_db > kMostEllipticAttenuationDb) return kAttenuationTooHigh;
  if (!(ripple_db > 0)) return kNoOrder;
  const auto period_ratio = [](Modulus m) { return CompleteEllipticK(m.Complementary()) / CompleteEllipticK(m); };
  return OrderAbove(period_ratio(RippleFactor(ripple_db) / RippleFactor(attenuation_db)) / period_ratio(1 / ratio));
}

}  // namespace korvane
