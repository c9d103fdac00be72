#include "wave/measure/marks.h"

#include <optional>

namespace korvane {
namespace {

constexpr double kGlitchFraction = 0.7;

double HalvingAverage(std::span<const std::size_t> lengths, double shortest) {
  std::optional<double> average;
  for (const std::size_t length : lengths) {
    const auto value = static_cast<double>(length);
    if (value >= shortest) average = (average.value_or(value) + value) / 2;
  }
  return average.value_or(0);
}

}  // namespace

double RobustPeriodAverage(std::span<const std::size_t> lengths) {
  return HalvingAverage(lengths, kGlitchFraction * HalvingAverage(lengths, 0));
}

}  // namespace korvane
