#include "wave/measure/marks.h"

namespace korvane {
namespace {

constexpr double kGlitchFraction = 0.7;

double MeanAbove(std::span<const std::size_t> lengths, double shortest) {
  double sum = 0;
  std::size_t count = 0;
  for (const std::size_t length : lengths) {
    const auto value = static_cast<double>(length);
    if (value < shortest) continue;
    sum += value;
    ++count;
  }
  return count == 0 ? 0 : sum / static_cast<double>(count);
}

}  // namespace

double RobustPeriodAverage(std::span<const std::size_t> lengths) {
  return MeanAbove(lengths, kGlitchFraction * MeanAbove(lengths, 0));
}

}  // namespace korvane
