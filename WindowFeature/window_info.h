#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/window/window.h"

namespace korvane::window {

inline constexpr std::size_t kSpectrumPoints = 2048;

/// Value i belongs to i / 2048 * pi rad, so pi itself is left out.
std::vector<std::complex<double>> ComputeDtft2048(std::span<const double> samples);
/// The magnitudes in dB below the largest. A spectrum of zeros reads kFloorDb throughout.
std::vector<double> SpectrumToNormalizedDb(std::span<const std::complex<double>> spectrum);

/// One curve: a window and its spectrum.
struct windowinfo {
  /// Fills `samples` and `spectrum`. False when the parameter gives no window of finite numbers.
  [[nodiscard]] bool Compute();

  std::string name;
  WindowType type = WindowType::kRectangle;
  std::uint32_t color = 0;  ///< 0x00BBGGRR, as first given.
  int length = 0;
  double parameter = 0;
  std::vector<double> samples{};
  std::vector<double> spectrum{};  ///< In dB.
};

/// The curves of the view. Their names are unique, and upper and lower case differ.
class WindowInfoList {
 public:
  /// Null, with nothing changed, when the name is taken or the curve cannot be computed.
  const windowinfo* Add(std::string name, WindowType type, std::uint32_t color, int length, double parameter);
  void Remove(std::string_view name);
  bool Contains(std::string_view name) const;

  /// "hanning_1", then "hanning_2": each type counts its proposals, whether they became curves or not.
  std::string ProposeName(WindowType type);

 private:
  std::array<int, kWindowTypeCount> proposals_{};
  std::list<windowinfo> curves_;
};

}  // namespace korvane::window
