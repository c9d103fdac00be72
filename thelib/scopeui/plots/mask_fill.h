#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <vector>

#include "scope/passfail/mask.h"

namespace korvane {

/// Fills the band of a pass/fail mask within `area`. The outline runs up and down each column, so its points are the
/// band's ends, column by column, relative to the area's top left corner.
void FillMaskBand(QPainter& painter, const QRect& area, const std::vector<MaskPoint>& points, const QColor& color);

}  // namespace korvane
