#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace korvane {

/// The values are those of the filter files and the settings, and the positions in every list of windows.
enum class WindowType : std::int32_t {
  kRectangle = 0,
  kBartlett,
  kTriangular,
  kCosine,
  kHanning,
  kBartlettHanning,
  kHamming,
  kBlackman,
  kBlackmanHarris,
  kTukey,  ///< Takes the taper ratio, 0 to 1.
  kNuttall,
  kFlatTop,
  kBohman,
  kParzen,
  kLanczos,
  kKaiser,          ///< Takes beta, up to about 700.
  kGauss,           ///< Takes alpha, at least 2.
  kDolphChebyshev,  ///< Takes the side-lobe attenuation in dB.
};
inline constexpr int kWindowTypeCount = 18;

constexpr bool IsValid(WindowType type) {
  return type >= WindowType::kRectangle && type <= WindowType::kDolphChebyshev;
}

/// "rectangle", "bartlett", ...; empty for an unknown type.
std::string_view WindowName(WindowType type);
bool WindowHasParameter(WindowType type);
/// 0 for the types without a parameter.
double window_default_param(WindowType type);

/// What the spectrum settings and the frequency-sampling design let a user enter, both ends included.
struct WindowParameterRange {
  double lowest = 0;
  double highest = 0;
};
WindowParameterRange WindowParameterLimits(WindowType type);

/// Fills `out` with a symmetric window; a window of one sample is 1. `normalise` scales it to a sum of 1.
/// False, with `out` untouched, for an unknown type, an empty `out`, a parameter that defines no window, or a window
/// of zeros that was to be normalised.
[[nodiscard]] bool window_generate(WindowType type, double parameter, std::span<double> out, bool normalise = false);

struct WindowTable {
  std::vector<double> values;
  double mean = 0;  ///< The coherent gain. It is 0 where two samples are both ends of a taper.
};

/// The window from a process-wide cache of recently used ones, so that a frame neither computes nor allocates it.
/// Null where window_generate() refuses. Any thread may call it.
std::shared_ptr<const WindowTable> CachedWindow(WindowType type, std::size_t length, double parameter);

/// Multiplies `data` by the cached window of its length and returns the mean of the values used.
/// Nothing, with `data` untouched, where window_generate() refuses.
[[nodiscard]] std::optional<double> window_apply(WindowType type, std::span<double> data, double parameter,
                                                 bool normalise = false);

}  // namespace korvane
