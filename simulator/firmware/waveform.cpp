#include "simulator/firmware/waveform.h"

#include <cmath>
#include <complex>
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

// In place and unscaled: a radix-2 transform of a power-of-two length.
void Transform(std::vector<std::complex<double>>& values, bool inverse) {
  const std::size_t count = values.size();
  for (std::size_t i = 1, j = 0; i < count; ++i) {
    std::size_t bit = count >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(values[i], values[j]);
  }
  for (std::size_t length = 2; length <= count; length <<= 1) {
    const double angle = (inverse ? kTurn : -kTurn) / static_cast<double>(length);
    for (std::size_t k = 0; k < length / 2; ++k) {
      const std::complex<double> twiddle = std::polar(1.0, angle * static_cast<double>(k));
      for (std::size_t start = 0; start < count; start += length) {
        std::complex<double>& first = values[start + k];
        std::complex<double>& second = values[start + k + length / 2];
        const std::complex<double> turned = twiddle * second;
        second = first - turned;
        first += turned;
      }
    }
  }
}

// Each harmonic of the period is multiplied by the network's response at its frequency: the steady state, exactly.
void Pass(std::vector<double>& points, const Response& response, double frequency_hz) {
  if (frequency_hz == 0) {
    for (double& point : points) point *= response.At(0).real();
    return;
  }
  std::vector<std::complex<double>> spectrum(points.begin(), points.begin() + kPoints);
  Transform(spectrum, false);
  for (std::size_t k = 0; k <= kPoints / 2; ++k) {
    const std::complex<double> h = response.At(static_cast<double>(k) * frequency_hz);
    spectrum[k] *= k == kPoints / 2 ? std::complex<double>(h.real()) : h;
    if (k != 0 && k != kPoints / 2) spectrum[kPoints - k] *= std::conj(h);
  }
  Transform(spectrum, true);
  for (std::size_t i = 0; i < kPoints; ++i) points[i] = spectrum[i].real() / kPoints;
  points.back() = points.front();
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

  if (signal.response.filter != Filter::kNone) Pass(points_, signal.response, std::abs(signal.frequency_hz));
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
