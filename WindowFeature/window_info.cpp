#include "WindowFeature/window_info.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "numeric/decibel.h"
#include "numeric/response.h"

namespace korvane::window {

std::vector<std::complex<double>> ComputeDtft2048(std::span<const double> samples) {
  return real_dtft(samples, kSpectrumPoints);
}

std::vector<double> SpectrumToNormalizedDb(std::span<const std::complex<double>> spectrum) {
  std::vector<double> values = magnitude_db(spectrum, false);
  const double peak = std::ranges::max(values);
  for (double& value : values) value = peak > 0 ? AmplitudeToDb(value / peak) : kFloorDb;
  return values;
}

bool windowinfo::Compute() {
  samples.resize(length);
  if (!window_generate(type, parameter, samples)) return false;
  if (!std::ranges::all_of(samples, [](double sample) { return std::isfinite(sample); })) return false;
  spectrum = SpectrumToNormalizedDb(ComputeDtft2048(samples));
  return true;
}

const windowinfo* WindowInfoList::Add(std::string name, WindowType type, std::uint32_t color, int length,
                                      double parameter) {
  windowinfo curve{std::move(name), type, color, length, parameter};
  if (Contains(curve.name) || !curve.Compute()) return nullptr;
  return &curves_.emplace_back(std::move(curve));
}

void WindowInfoList::Remove(std::string_view name) {
  curves_.remove_if([name](const windowinfo& curve) { return curve.name == name; });
}

bool WindowInfoList::Contains(std::string_view name) const {
  return std::ranges::find(curves_, name, &windowinfo::name) != curves_.end();
}

std::string WindowInfoList::ProposeName(WindowType type) {
  return fmt::format("{}_{}", WindowName(type), ++proposals_.at(static_cast<std::size_t>(type)));
}

}  // namespace korvane::window
