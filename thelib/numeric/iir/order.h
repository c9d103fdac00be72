#pragma once

#include "numeric/band_type.h"

namespace korvane {

/// No order meets the targets, or they make no sense.
inline constexpr int kNoOrder = -1;
/// An elliptic filter was asked for more than 160 dB.
inline constexpr int kAttenuationTooHigh = -2;

struct IirTargets {
  BandType band = BandType::kLowPass;
  BandEdges pass;
  BandEdges stop;
  double ripple_db = 0;       ///< The most loss in the pass band.
  double attenuation_db = 0;  ///< The least loss in the stop band.
};

struct OrderEstimate {
  /// Of the low-pass prototype: the next whole number above the exact quotient. Negative on failure.
  int order = kNoOrder;
  /// The edges to design with.
  BandEdges natural;
};

// An edge above 1 is reported as a failed check.
//
// Each gives the least order that meets the targets. A band-stop gets it by designing for a narrower pass band, with
// one pass edge moved inward until the band is centred where the stop band is; "pass edges" below are those.

/// The natural frequencies are those that meet the stop band exactly.
OrderEstimate buttord(const IirTargets& targets);
/// The natural frequencies are the pass edges.
OrderEstimate cheb1ord(const IirTargets& targets);
/// The natural frequencies are the stop edges, but for a band-pass: a stop band centred between its edges would leave
/// the pass band off centre, so there they lie where the pass edges lose exactly the ripple.
OrderEstimate cheb2ord(const IirTargets& targets);
/// The natural frequencies are the pass edges.
OrderEstimate ellipord(const IirTargets& targets);

/// The edges for a Butterworth design of any `order`: those of buttord(), moved only if a higher order would miss a
/// target with them. It would where the half-power point lies inside a band, as a ripple above 3 dB allows.
BandEdges ButterworthEdges(const IirTargets& targets, int order);

/// The order of the elliptic low-pass whose stop edge is `ratio` times its pass edge.
int ellip_order_from_ripple(double ratio, double ripple_db, double attenuation_db);

}  // namespace korvane
