#include "plot/axes/pixels.h"

#include <algorithm>
#include <cmath>

namespace korvane {

int ToPixel(double coordinate) {
  // Values far from zero on a short axis lose many digits on their way to a pixel and back.
  constexpr double kTolerance = 1e-4;
  if (std::isnan(coordinate)) return -kFarPixel;
  return static_cast<int>(
      std::clamp<double>(coordinate + std::copysign(kTolerance, coordinate), -kFarPixel, kFarPixel));
}

}  // namespace korvane
