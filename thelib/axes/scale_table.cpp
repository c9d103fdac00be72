#include "axes/scale_table.h"

#include <algorithm>
#include <array>

namespace korvane {
namespace {

constexpr std::array<double, 3> kMantissas{1, 2, 5};
constexpr int kPerDecade = kMantissas.size();
constexpr int kFirstExponent = -10;
// A span computed from an axis' own ends is off by a few roundings and must still select the same entry.
constexpr double kRelativeTolerance = 1e-9;

// Powers of ten are exact, so each entry is rounded once and equals its decimal literal.
constexpr std::array<double, kScaleCount> MakeTable() {
  std::array<double, kScaleCount> table{};
  for (int index = 0; index < kScaleCount; ++index) {
    const int exponent = kFirstExponent + index / kPerDecade;
    double power = 1;
    for (int i = 0; i < std::max(exponent, -exponent); ++i) power *= 10;
    const double mantissa = kMantissas[index % kPerDecade];
    table[index] = exponent < 0 ? mantissa / power : mantissa * power;
  }
  return table;
}

constexpr auto kTable = MakeTable();

}  // namespace

double ScaleStep(int index) { return kTable[std::clamp(index, 0, kScaleCount - 1)]; }

int ScaleIndexRange::AtLeast(double step) const {
  int index = lowest;
  while (index < highest && ScaleStep(index) * (1 + kRelativeTolerance) < step) ++index;
  return index;
}

int ScaleIndexRange::AtMost(double step) const {
  int index = lowest;
  while (index < highest && ScaleStep(index + 1) * (1 - kRelativeTolerance) <= step) ++index;
  return index;
}

int ProbeShift(int probe_factor) {
  switch (probe_factor) {
    case 10: return kPerDecade;
    case 100: return 2 * kPerDecade;
    case 1000: return 3 * kPerDecade;
    default: return 0;
  }
}

}  // namespace korvane
