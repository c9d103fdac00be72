#include "simulator/firmware/waveform.h"

#include <cmath>
#include <numbers>
#include <numeric>
#include <random>

namespace korvane::simulator {
namespace {

constexpr std::size_t kPoints = Waveform::kPoints;
constexpr double kTurn = 2 * std::numbers::pi;

double Fraction(double value) { return value - std::floor(value); }

double UnitValue(const Signal& signal, double phase, std::minstd_rand& random) {
  switch (signal.shape) {
    case Shape::kSine: return std::sin(kTurn * phase);
    case Shape::kSquare: return phase < signal.duty ? 1 : -1;
    case Shape::kTriangle: return 1 - 4 * std::abs(Fraction(phase + 0.25) - 0.5);
    case Shape::kRampUp: return 2 * Fraction(phase + 0.5) - 1;
    case Shape::kRampDown: return 1 - 2 * Fraction(phase + 0.5);
    case Shape::kNoise: return std::uniform_real_distribution(-1.0, 1.0)(random);
    case Shape::kMix: return 0.7 * std::sin(kTurn * phase) + 0.3 * std::sin(5 * kTurn * phase);
  }
  return 0;
}

// The periodic solution of an RC low-pass for an input that runs straight from point to point. `step` is the time
// between two points in time constants.
void LowPass(std::vector<double>& points, double step) {
  const double decay = std::exp(-step);
  const double lag = -std::expm1(-step) / step;
  const std::vector<double> input = points;
  const auto run_from = [&](double first) {
    points[0] = first;
    for (std::size_t i = 1; i < points.size(); ++i) {
      points[i] = decay * (points[i - 1] - input[i - 1]) + input[i] - lag * (input[i] - input[i - 1]);
    }
  };
  run_from(0);
  run_from(points.back() / -std::expm1(-step * kPoints));
}

}  // namespace

void Waveform::Set(const Signal& signal, bool ac_coupled) {
  if (!points_.empty() && signal == signal_ && ac_coupled == ac_coupled_) return;
  signal_ = signal;
  ac_coupled_ = ac_coupled;

  std::minstd_rand random;
  points_.resize(kPoints + 1);
  for (std::size_t i = 0; i < kPoints; ++i) {
    const double phase = static_cast<double>(i) / kPoints;
    points_[i] = signal.offset_volts + signal.amplitude_volts * UnitValue(signal, phase, random);
  }
  points_.back() = points_.front();

  if (signal.low_pass_hz > 0 && signal.frequency_hz > 0) {
    LowPass(points_, kTurn * signal.low_pass_hz / (signal.frequency_hz * kPoints));
  }
  if (ac_coupled) {
    const double mean = std::accumulate(points_.begin() + 1, points_.end(), 0.0) / kPoints;
    for (double& point : points_) point -= mean;
  }
}

double Waveform::PhaseAt(double seconds) const {
  const double phase = Fraction(seconds * signal_.frequency_hz + signal_.phase_degrees / 360);
  return phase < 1 ? phase : 0;  // A tiny negative phase rounds up to 1.
}

}  // namespace korvane::simulator
