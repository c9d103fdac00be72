#include "numeric/window/main_lobe.h"

#include <cmath>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

namespace korvane {
namespace {

// The lobe is measured on windows of these lengths, in bins of their own transform, which for a long window do not
// depend on its length. The shortest one whose spectrum holds the lobe within its first quarter is used.
constexpr std::size_t kFirstLength = 512;
constexpr std::size_t kLastLength = 65536;
constexpr int kStepsPerBin = 8;
constexpr int kFineSteps = 8;
constexpr int kRefinements = 40;

/// The spectrum of a symmetric window at `bins`, without its linear phase: real, and signed.
double Amplitude(std::span<const double> window, double bins) {
  const auto length = static_cast<double>(window.size());
  const double centre = (length - 1) / 2, step = 2 * std::numbers::pi * bins / length;
  double sum = 0;
  for (std::size_t i = 0; i < window.size(); ++i) sum += window[i] * std::cos(step * (static_cast<double>(i) - centre));
  return sum;
}

/// Where `amplitude` changes sign between `low` and `high`, by bisection.
template <typename Amplitude>
double ZeroBetween(double low, double high, Amplitude amplitude) {
  const bool positive_low = amplitude(low) > 0;
  for (int i = 0; i < kRefinements; ++i) {
    const double middle = (low + high) / 2;
    (amplitude(middle) > 0) == positive_low ? low = middle : high = middle;
  }
  return (low + high) / 2;
}

/// The place of the smallest value of `height` in [low, high], where it falls and then rises, by golden section.
template <typename Height>
double LowestBetween(double low, double high, Height height) {
  const double ratio = std::numbers::phi - 1;
  double a = high - ratio * (high - low), b = low + ratio * (high - low);
  double at_a = height(a), at_b = height(b);
  for (int i = 0; i < kRefinements; ++i) {
    if (at_a <= at_b) {
      high = b;
      b = a;
      at_b = at_a;
      a = high - ratio * (high - low);
      at_a = height(a);
    } else {
      low = a;
      a = b;
      at_a = at_b;
      b = low + ratio * (high - low);
      at_b = height(b);
    }
  }
  return (low + high) / 2;
}

/// The first zero of `amplitude` between `low` and `high`, or else its smallest magnitude there. Near-nulls come in
/// close pairs, so the stretch is searched in finer steps first.
template <typename Amplitude>
double FirstMinimumBetween(double low, double high, Amplitude amplitude) {
  const double step = (high - low) / kFineSteps;
  for (int i = 0; i < kFineSteps; ++i) {
    const double from = low + i * step, to = from + step;
    if ((amplitude(from) > 0) != (amplitude(to) > 0)) return ZeroBetween(from, to, amplitude);
  }
  return LowestBetween(low, high, [&](double bins) { return std::abs(amplitude(bins)); });
}

}  // namespace

std::optional<double> MainLobeHalfWidth(WindowType type, double parameter) {
  for (std::size_t length = kFirstLength; length <= kLastLength; length *= 2) {
    std::vector<double> window(length);
    if (!window_generate(type, parameter, window)) return std::nullopt;
    const auto amplitude = [&](double bins) { return Amplitude(window, bins); };
    const auto place = [](int step) { return static_cast<double>(step) / kStepsPerBin; };
    const int last_step = static_cast<int>(length / 4) * kStepsPerBin;
    double before = amplitude(0), here = amplitude(place(1));
    for (int step = 1; step < last_step; ++step) {
      const double after = amplitude(place(step + 1));
      const bool lowest = std::abs(here) <= std::abs(before) && std::abs(here) <= std::abs(after);
      if (lowest || (here > 0) != (after > 0)) return FirstMinimumBetween(place(step - 1), place(step + 1), amplitude);
      before = std::exchange(here, after);
    }
  }
  return std::nullopt;
}

}  // namespace korvane
