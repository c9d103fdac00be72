#include "numeric/response.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "numeric/convol/convol.h"
#include "numeric/decibel.h"

namespace korvane {
namespace {

using Complex = std::complex<double>;
using std::numbers::pi;

constexpr double kWrapThreshold = 4;
constexpr double kLeastMagnitudeForPhase = 1e-10;
/// Relative to the largest tap.
constexpr double kSymmetryTolerance = 1e-12;

/// The sum of x[n] * exp(-j n angle).
Complex SpectrumAt(std::span<const double> x, double angle) {
  const Complex delay = std::polar(1.0, -angle);
  Complex sum;
  for (auto value = x.rbegin(); value != x.rend(); ++value) sum = sum * delay + *value;
  return sum;
}

bool IsSymmetric(std::span<const double> taps) {
  double largest = 0;
  for (const double tap : taps) largest = std::max(largest, std::abs(tap));
  return std::equal(taps.begin(), taps.end(), taps.rbegin(),
                    [&](double a, double b) { return std::abs(a - b) <= kSymmetryTolerance * largest; });
}

void ApplyFeedback(std::span<double> y, std::span<const double> a) {
  for (std::size_t i = 0; i < y.size(); ++i) {
    for (std::size_t j = 1; j < a.size() && j <= i; ++j) y[i] -= a[j] * y[i - j];
  }
}

}  // namespace

std::vector<Complex> real_dtft(std::span<const double> x, std::size_t points) {
  std::vector<Complex> spectrum(points);
  for (std::size_t i = 0; i < points; ++i) spectrum[i] = SpectrumAt(x, ClosedGridAngle(i, points + 1));
  return spectrum;
}

std::vector<double> magnitude_db(std::span<const Complex> values, bool in_db) {
  std::vector<double> curve(values.size());
  std::ranges::transform(values, curve.begin(),
                         [in_db](Complex z) { return in_db ? AmplitudeToDb(std::abs(z)) : std::abs(z); });
  return curve;
}

std::vector<double> unwrap_phase(std::span<const Complex> values, double least_magnitude) {
  std::vector<double> phases;
  double offset = 0, phase = 0;
  for (const Complex value : values) {
    if (std::abs(value) >= least_magnitude) {
      const double jump = std::arg(value) + offset - phase;
      if (std::abs(jump) > kWrapThreshold) offset -= std::copysign(2 * pi, jump);
      phase = std::arg(value) + offset;
    }
    phases.push_back(phase);
  }
  return phases;
}

double ClosedGridAngle(std::size_t i, std::size_t points) {
  return i == 0 ? 0 : pi * static_cast<double>(i) / static_cast<double>(points - 1);
}

std::vector<double> ToResponse(std::span<const Complex> values, ResponseMode mode) {
  if (mode == ResponseMode::kPhase) return unwrap_phase(values, kLeastMagnitudeForPhase);
  std::vector<double> curve = magnitude_db(values, mode == ResponseMode::kDb);
  // A grid point that hits a zero exactly would dwarf the rest of the curve.
  for (std::size_t i = 1; mode == ResponseMode::kDb && i < curve.size(); ++i) {
    if (values[i] == 0.0) curve[i] = curve[i - 1];
  }
  return curve;
}

std::vector<double> freq_response(std::size_t points, ResponseMode mode, std::span<const double> b,
                                  std::span<const double> a) {
  std::vector<Complex> values(points);
  for (std::size_t i = 0; i < points; ++i) {
    const double angle = ClosedGridAngle(i, points);
    values[i] = SpectrumAt(b, angle) / SpectrumAt(a, angle);
  }
  return ToResponse(values, mode);
}

std::vector<double> FirGroupDelay(std::span<const double> taps, std::size_t points) {
  std::vector<double> delays(points, (static_cast<double>(taps.size()) - 1) / 2);
  if (IsSymmetric(taps)) return delays;

  std::vector<double> weighted(taps.begin(), taps.end());
  for (std::size_t n = 0; n < weighted.size(); ++n) weighted[n] *= static_cast<double>(n);
  const std::vector<Complex> spectrum = real_dtft(taps, points), slope = real_dtft(weighted, points);
  for (std::size_t i = 0; i < points; ++i) {
    if (std::abs(spectrum[i]) >= kLeastMagnitudeForPhase) {
      delays[i] = (slope[i] / spectrum[i]).real();
    } else if (i > 0) {
      delays[i] = delays[i - 1];
    }
  }
  return delays;
}

std::vector<double> step_from_impulse(std::span<const double> impulse_response) {
  std::vector<double> sums(impulse_response.size());
  std::partial_sum(impulse_response.begin(), impulse_response.end(), sums.begin());
  return sums;
}

void iir_filter_vector(std::span<double> x, std::span<const double> b, std::span<const double> a) {
  for (std::size_t i = x.size(); i-- > 0;) {
    double sum = 0;
    for (std::size_t j = 0; j < b.size() && j <= i; ++j) sum += b[j] * x[i - j];
    x[i] = sum;
  }
  ApplyFeedback(x, a);
}

void iir_filter_convol(std::span<double> x, std::span<const double> b, std::span<const double> a) {
  convol(x, b);
  ApplyFeedback(x, a);
}

std::vector<double> iir_time_response(std::size_t count, TimeResponse kind, std::span<const double> b,
                                      std::span<const double> a) {
  std::vector<double> samples(count, kind == TimeResponse::kStep ? 1.0 : 0.0);
  if (count > 0) samples[0] = 1;
  iir_filter_vector(samples, b, a);
  return samples;
}

}  // namespace korvane
