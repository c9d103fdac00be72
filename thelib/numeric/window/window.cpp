#include "numeric/window/window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "numeric/special_functions.h"
#include "numeric/window/dolph_chebyshev.h"

namespace korvane {
namespace {

using std::numbers::pi;

constexpr double kLeastGaussAlpha = 2;
/// Beyond this the main lobe of a Dolph-Chebyshev window overflows.
constexpr double kMostDolphAttenuationDb = 3000;
/// A window whose mean is smaller holds nothing but rounding errors.
constexpr double kLeastMean = 1e-12;

/// Sample `i`, in the first half of a window of `length` samples (two or more).
struct Place {
  double i;
  double length;
  double parameter;

  /// 0 at the first sample, 0.5 at the centre.
  double Fraction() const { return i / (length - 1); }
  /// 1 at the first sample, 0 at the centre.
  double FromCentre() const { return (length - 1 - 2 * i) / (length - 1); }
};

/// The sum of terms[k] * cos(2 pi k x), from a single cosine.
double CosineSum(Place place, std::initializer_list<double> terms) {
  const double first = std::cos(2 * pi * place.Fraction());
  double sum = 0, current = 1, previous = first;
  for (const double term : terms) {
    sum += term * current;
    previous = std::exchange(current, 2 * first * current - previous);
  }
  return sum;
}

double Rectangle(Place) { return 1; }
double Bartlett(Place p) { return 2 * p.Fraction(); }
double Triangular(Place p) {
  return std::fmod(p.length, 2) != 0 ? 2 * (p.i + 1) / (p.length + 1) : (2 * p.i + 1) / p.length;
}
double Cosine(Place p) { return std::sin(pi * p.Fraction()); }
double Hanning(Place p) { return CosineSum(p, {0.5, -0.5}); }
double BartlettHanning(Place p) { return CosineSum(p, {0.62, -0.38}) - 0.48 * (0.5 - p.Fraction()); }
double Hamming(Place p) { return CosineSum(p, {0.54, -0.46}); }
double Blackman(Place p) { return CosineSum(p, {0.42, -0.5, 0.08}); }
double BlackmanHarris(Place p) { return CosineSum(p, {0.35875, -0.48829, 0.14128, -0.01168}); }
double Tukey(Place p) {
  const double taper = p.parameter * (p.length - 1) / 2;
  return p.i < taper ? 0.5 * (1 - std::cos(pi * p.i / taper)) : 1;
}
double Nuttall(Place p) { return CosineSum(p, {0.3635819, -0.4891775, 0.1365995, -0.0106411}); }
double FlatTop(Place p) { return CosineSum(p, {0.21557895, -0.41663158, 0.277263158, -0.083578947, 0.006947368}); }
double Bohman(Place p) {
  const double u = p.FromCentre();
  return (1 - u) * std::cos(pi * u) + std::sin(pi * u) / pi;
}
double Parzen(Place p) {
  const double distance = (p.length - 1) / 2 - p.i;
  const double u = 2 * distance / p.length;
  // The inner piece ends at a whole number of samples.
  return distance <= std::trunc((p.length - 1) / 4) ? 1 - 6 * u * u * (1 - u) : 2 * std::pow(1 - u, 3);
}
double Lanczos(Place p) {
  const double angle = pi * p.FromCentre();
  return angle == 0 ? 1 : std::sin(angle) / angle;
}
double Kaiser(Place p) {
  const double u = p.FromCentre();
  return bessel_i0(p.parameter * std::sqrt(1 - u * u)) / bessel_i0(p.parameter);
}
double Gauss(Place p) { return std::exp(-0.5 * std::pow(p.parameter * p.FromCentre(), 2)); }

template <double (*kShape)(Place)>
void FillMirrored(double parameter, std::span<double> out) {
  const std::size_t length = out.size();
  for (std::size_t i = 0; i < (length + 1) / 2; ++i) {
    out[i] = out[length - 1 - i] = kShape({static_cast<double>(i), static_cast<double>(length), parameter});
  }
}

struct WindowKind {
  std::string_view name;
  void (*fill)(double parameter, std::span<double> out);
  double default_parameter = 0;
  WindowParameterRange limits = {};
};

constexpr std::array<WindowKind, kWindowTypeCount> kKinds = {{
    {"rectangle", FillMirrored<Rectangle>},
    {"bartlett", FillMirrored<Bartlett>},
    {"triangular", FillMirrored<Triangular>},
    {"cosine", FillMirrored<Cosine>},
    {"hanning", FillMirrored<Hanning>},
    {"bartlett_hanning", FillMirrored<BartlettHanning>},
    {"hamming", FillMirrored<Hamming>},
    {"blackman", FillMirrored<Blackman>},
    {"blackman_Harris", FillMirrored<BlackmanHarris>},
    {"tukey", FillMirrored<Tukey>, 0.2, {0, 1}},
    {"Nuttall", FillMirrored<Nuttall>},
    {"FlatTop", FillMirrored<FlatTop>},
    {"Bohman", FillMirrored<Bohman>},
    {"Parzen", FillMirrored<Parzen>},
    {"Lanczos", FillMirrored<Lanczos>},
    {"kaiser", FillMirrored<Kaiser>, 2.5, {0, 700}},
    {"gauss", FillMirrored<Gauss>, 2.5, {kLeastGaussAlpha, 50}},
    {"dolph_chebyshev", FillDolphChebyshev, 30, {1, 300}},
}};

WindowKind KindOf(WindowType type) { return IsValid(type) ? kKinds[static_cast<std::size_t>(type)] : WindowKind{}; }

bool DefinesWindow(WindowType type, double parameter) {
  switch (type) {
    case WindowType::kTukey: return parameter >= 0 && parameter <= 1;
    case WindowType::kKaiser: return std::isfinite(bessel_i0(parameter));
    case WindowType::kGauss: return parameter >= kLeastGaussAlpha && std::isfinite(parameter);
    case WindowType::kDolphChebyshev: return parameter >= 0 && parameter <= kMostDolphAttenuationDb;
    default: return IsValid(type);
  }
}

/// The factor that brings a window to a sum of 1.
std::optional<double> UnitSumFactor(const WindowTable& window) {
  if (std::abs(window.mean) < kLeastMean) return std::nullopt;
  return 1 / (window.mean * static_cast<double>(window.values.size()));
}

}  // namespace

std::string_view WindowName(WindowType type) { return KindOf(type).name; }
bool WindowHasParameter(WindowType type) { return KindOf(type).limits.highest > 0; }
double window_default_param(WindowType type) { return KindOf(type).default_parameter; }
WindowParameterRange WindowParameterLimits(WindowType type) { return KindOf(type).limits; }

bool window_generate(WindowType type, double parameter, std::span<double> out, bool normalise) {
  if (out.empty() || !DefinesWindow(type, parameter)) return false;
  if (normalise) {
    std::vector<double> values(out.size(), 1.0);
    if (!window_apply(type, values, parameter, true)) return false;
    std::ranges::copy(values, out.begin());
  } else if (out.size() == 1) {
    out[0] = 1;
  } else {
    KindOf(type).fill(parameter, out);
  }
  return true;
}

std::optional<double> window_apply(WindowType type, std::span<double> data, double parameter, bool normalise) {
  const auto window = CachedWindow(type, data.size(), parameter);
  if (!window) return std::nullopt;
  const std::optional<double> factor = normalise ? UnitSumFactor(*window) : 1.0;
  if (!factor) return std::nullopt;
  std::ranges::transform(data, window->values, data.begin(),
                         [scale = *factor](double x, double w) { return x * w * scale; });
  return window->mean * *factor;
}

}  // namespace korvane
