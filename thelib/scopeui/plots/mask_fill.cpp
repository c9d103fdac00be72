#include "scopeui/plots/mask_fill.h"

#include <algorithm>

namespace korvane {

void FillMaskBand(QPainter& painter, const QRect& area, const std::vector<MaskPoint>& points, const QColor& color) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const MaskPoint& low = points[i];
    const bool paired = i + 1 < points.size() && points[i + 1].column == low.column;
    const int top = std::max(paired ? points[++i].row : low.row, 0);
    const int bottom = std::min(low.row, area.height() - 1);
    if (top > bottom) continue;
    painter.fillRect(QRect(area.x() + low.column, area.y() + top, 1, bottom - top + 1) & area, color);
  }
}

}  // namespace korvane
