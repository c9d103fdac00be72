#include "numeric/fft/spectrum.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "numeric/decibel.h"

namespace korvane {
namespace {

constexpr double kLeastMagnitudeForPhase = 0.001;
constexpr double kMillivoltsPerVolt = 1000;
/// Into 50 ohms.
constexpr double kMilliwattsPerSquareVolt = 20;

/// The factor that makes the unit's 0 dB level read 1; nothing for a linear unit.
std::optional<double> ReferenceFactor(AmplitudeUnit unit) {
  switch (unit) {
    case AmplitudeUnit::kDbVrms: return 1.0;
    case AmplitudeUnit::kDbmVrms: return kMillivoltsPerVolt;
    case AmplitudeUnit::kDbmW: return std::sqrt(kMilliwattsPerSquareVolt);
    default: return std::nullopt;
  }
}

}  // namespace

void amplitude_to_unit(AmplitudeUnit unit, std::span<double> values) {
  const std::optional<double> factor = ReferenceFactor(unit);
  if (!factor) return;
  AmplitudesToDb(values, *factor);
}

void spectrum_phase(std::span<const double> re, std::span<const double> im, std::span<const double> magnitude,
                    PhaseUnit unit, std::span<double> phase) {
  const double factor = unit == PhaseUnit::kRadians ? 1 : 180 / std::numbers::pi;
  for (std::size_t i = 0; i < phase.size(); ++i) {
    phase[i] = magnitude[i] > kLeastMagnitudeForPhase ? std::atan2(im[i], re[i]) * factor : 0;
  }
}

}  // namespace korvane
