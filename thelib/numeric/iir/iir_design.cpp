#include "numeric/iir/iir_design.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numeric/decibel.h"
#include "numeric/iir/conversions.h"
#include "numeric/iir/prototypes.h"
#include "numeric/iir/transforms.h"

namespace korvane {
namespace {

/// The sampling interval that Prewarp() assumes.
constexpr double kInterval = 2;
constexpr double kEdgeToleranceDb = 0.01;

bool HasLoss(const Zpk& filter, double frequency, double loss_db) {
  return std::abs(AmplitudeToDb(std::abs(ResponseAt(filter, std::numbers::pi * frequency))) + loss_db) <
         kEdgeToleranceDb;
}

template <typename MakePrototype>
std::optional<Zpk> Design(int order, BandType band, BandEdges edges, double edge_loss_db, MakePrototype prototype) {
  const int highest_order = static_cast<int>(kMaxIirPoles) / (HasTwoEdges(band) ? 2 : 1);
  if (order < 1 || order > highest_order || !EdgesFit(band, edges) || !(edge_loss_db > 0)) return std::nullopt;

  const Zpk filter = *bilinear(*sftrans(band, prototype(), Prewarp(edges.first), Prewarp(edges.second)), kInterval);
  const bool sound =
      std::isnormal(filter.gain) && std::ranges::all_of(filter.poles, [](auto pole) { return std::norm(pole) < 1; }) &&
      HasLoss(filter, edges.first, edge_loss_db) && (!HasTwoEdges(band) || HasLoss(filter, edges.second, edge_loss_db));
  return sound ? std::optional(filter) : std::nullopt;
}

}  // namespace

std::optional<Zpk> butter(int order, BandType band, BandEdges edges) {
  return Design(order, band, edges, PowerToDb(2), [&] { return buttap(order); });
}

std::optional<Zpk> cheby1(int order, BandType band, BandEdges edges, double ripple_db) {
  return Design(order, band, edges, ripple_db, [&] { return cheb1ap(order, ripple_db); });
}

std::optional<Zpk> cheby2(int order, BandType band, BandEdges edges, double attenuation_db) {
  return Design(order, band, edges, attenuation_db, [&] { return cheb2ap(order, attenuation_db); });
}

std::optional<Zpk> ellip(int order, BandType band, BandEdges edges, double ripple_db, double attenuation_db) {
  if (!(attenuation_db > ripple_db)) return std::nullopt;
  return Design(order, band, edges, ripple_db, [&] { return ellipap(order, ripple_db, attenuation_db); });
}

}  // namespace korvane
