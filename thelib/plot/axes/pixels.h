#pragma once

#include <QRect>
#include <algorithm>
#include <cmath>

#include "axes/plot_geometry.h"

namespace korvane {

/// Far beyond any screen, yet small enough to add and subtract freely.
inline constexpr int kFarPixel = 1 << 24;

/// Truncates a coordinate, forgiving rounding errors. Huge values stop at kFarPixel; NaN lands at -kFarPixel.
/// Inline, for it runs for every dot of an X-Y trace.
inline int ToPixel(double coordinate) {
  // Values far from zero on a short axis lose many digits on their way to a pixel and back.
  constexpr double kTolerance = 1e-4;
  if (std::isnan(coordinate)) return -kFarPixel;
  return static_cast<int>(
      std::clamp<double>(coordinate + std::copysign(kTolerance, coordinate), -kFarPixel, kFarPixel));
}

inline QRect ToQRect(const PixelRect& rect) { return {rect.left, rect.top, rect.width(), rect.height()}; }
inline bool Contains(const PixelRect& rect, QPoint point) { return rect.Contains(point.x(), point.y()); }

}  // namespace korvane
