#include "numeric/fir/fir_design.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "numeric/fft/fft.h"
#include "platform/numbers.h"

namespace korvane {
namespace {

using std::numbers::pi;

constexpr std::size_t kGridSteps = 512;
/// A jump becomes a ramp that reaches this far to either side.
constexpr double kRampHalfWidth = 1.0 / 240;
/// A design below this fraction of the gain that was asked for consists of rounding errors.
constexpr double kLeastGain = 1e-13;

/// Tap `offset` from the centre of the ideal low-pass.
double IdealLowPass(double edge, double offset) {
  return offset == 0 ? edge : std::sin(pi * edge * offset) / (pi * offset);
}

double IdealTap(BandType band, BandEdges edges, double offset) {
  const double below_first = IdealLowPass(edges.first, offset);
  const double inside = HasTwoEdges(band) ? IdealLowPass(edges.second, offset) - below_first : below_first;
  return IsInverted(band) ? (offset == 0 ? 1 : 0) - inside : inside;
}

double UnitGainFrequency(BandType band, BandEdges edges) {
  if (band == BandType::kBandPass) return (edges.first + edges.second) / 2;
  return band == BandType::kHighPass ? 1 : 0;
}

double GainAt(std::span<const double> taps, double frequency) {
  std::complex<double> sum;
  for (std::size_t i = 0; i < taps.size(); ++i)
    sum += taps[i] * std::polar(1.0, pi * frequency * static_cast<double>(i));
  return std::abs(sum);
}

/// The wanted magnitudes at k / kGridSteps.
std::vector<double> SampleOnGrid(std::span<const double> frequencies, std::span<const double> magnitudes) {
  std::vector<double> ramped(frequencies.begin(), frequencies.end());
  for (std::size_t i = 0; i + 1 < ramped.size(); ++i) {
    if (ramped[i] != ramped[i + 1]) continue;
    ramped[i] -= kRampHalfWidth;
    ramped[i + 1] += kRampHalfWidth;
  }
  std::vector<double> grid(kGridSteps + 1);
  for (std::size_t k = 0; k <= kGridSteps; ++k) grid[k] = static_cast<double>(k) / kGridSteps;
  return interp_linear(ramped, magnitudes, grid);
}

double LargestMagnitude(std::span<const double> values) {
  return std::abs(std::ranges::max(values, {}, [](double value) { return std::abs(value); }));
}

bool AllFinite(std::span<const double> values) {
  return std::ranges::all_of(values, [](double value) { return std::isfinite(value); });
}

}  // namespace

std::optional<std::vector<double>> fir1(std::size_t length, BandType band, BandEdges edges, WindowType window,
                                        double window_parameter) {
  if (!EdgesFit(band, edges) || (IsInverted(band) && length % 2 == 0)) return std::nullopt;

  std::vector<double> taps(length);
  const double centre = (static_cast<double>(length) - 1) / 2;
  for (std::size_t i = 0; i < length; ++i) taps[i] = IdealTap(band, edges, std::abs(static_cast<double>(i) - centre));
  if (!window_apply(window, taps, window_parameter, true)) return std::nullopt;

  const double gain = GainAt(taps, UnitGainFrequency(band, edges));
  if (!(gain > kLeastGain / static_cast<double>(length))) return std::nullopt;
  for (double& tap : taps) tap /= gain;
  return taps;
}

std::optional<std::vector<double>> fir2(int order, std::span<const double> frequencies,
                                        std::span<const double> magnitudes, WindowType window,
                                        double window_parameter) {
  if (order < 1 || order > kMaxFir2Order || frequencies.size() != magnitudes.size() ||
      !RisesFromZeroToOne(frequencies) || !AllFinite(magnitudes)) {
    return std::nullopt;
  }
  // The taps of an odd order lie half-way between samples: they are the odd samples at twice the rate.
  const auto last = static_cast<std::size_t>(order);
  const std::size_t rate = 1 + last % 2;
  std::vector<double> spectrum = SampleOnGrid(frequencies, magnitudes);
  spectrum.resize(2 * kGridSteps * rate);
  std::copy_n(spectrum.begin() + 1, kGridSteps - 1, spectrum.rbegin());
  std::vector<double> from_centre(last * rate / 2 + 1), imaginary(from_centre.size());
  idft(spectrum, std::vector<double>(spectrum.size()), from_centre, imaginary);

  std::vector<double> taps(last + 1);
  for (std::size_t i = 0; i <= last / 2; ++i) {
    taps[i] = taps[last - i] = static_cast<double>(rate) * from_centre[(last - 2 * i) * rate / 2];
  }
  if (!window_apply(window, taps, window_parameter) || !AllFinite(taps)) return std::nullopt;
  if (LargestMagnitude(taps) <= kLeastGain * LargestMagnitude(magnitudes)) return std::nullopt;
  return taps;
}

bool RisesFromZeroToOne(std::span<const double> frequencies) {
  return !frequencies.empty() && frequencies.front() == 0 && frequencies.back() == 1 && AllFinite(frequencies) &&
         std::ranges::is_sorted(frequencies);
}

std::vector<double> interp_linear(std::span<const double> x, std::span<const double> y,
                                  std::span<const double> queries) {
  std::vector<double> values;
  for (std::size_t s = 0; s + 1 < x.size(); ++s) {
    while (values.size() < queries.size()) {
      const double query = queries[values.size()];
      if (!(x[s] <= query && query <= x[s + 1] && x[s] < x[s + 1])) break;
      values.push_back(std::lerp(y[s], y[s + 1], (query - x[s]) / (x[s + 1] - x[s])));
    }
  }
  return values;
}

std::vector<double> ParseNumberList(std::string_view text) {
  std::vector<double> values;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    values.push_back(LeadingNumber<double>(text.substr(start, end - start)));
    start = end + 1;
  }
  return values;
}

}  // namespace korvane
