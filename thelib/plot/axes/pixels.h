#pragma once

#include <QRect>

#include "axes/plot_geometry.h"

namespace korvane {

/// Far beyond any screen, yet small enough to add and subtract freely.
inline constexpr int kFarPixel = 1 << 24;

/// Truncates a coordinate, forgiving rounding errors. Huge values stop at kFarPixel; NaN lands at -kFarPixel.
int ToPixel(double coordinate);

inline QRect ToQRect(const PixelRect& rect) { return {rect.left, rect.top, rect.width(), rect.height()}; }
inline bool Contains(const PixelRect& rect, QPoint point) { return rect.Contains(point.x(), point.y()); }

}  // namespace korvane
