#pragma once

#include <QRect>

#include "axes/plot_geometry.h"

namespace korvane {

inline QRect ToQRect(const PixelRect& rect) { return {rect.left, rect.top, rect.width(), rect.height()}; }
inline bool Contains(const PixelRect& rect, QPoint point) { return rect.Contains(point.x(), point.y()); }

}  // namespace korvane
