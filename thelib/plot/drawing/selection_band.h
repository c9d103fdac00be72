#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QStringList>

#include "axes/area_selection.h"

namespace korvane {

/// How a family of plots draws the selected band.
struct SelectionLook {
  QColor edge;
  QColor band;
  QColor text;
  QColor text_backing;  ///< Dimmed behind the texts.
  QFont font;
  int wedge = 0;   ///< Of the marks at the ends of the edges.
  int margin = 0;  ///< That the texts keep from the area's sides.
};

/// The band with its edges, and its texts in lines about the middle of the area, kept within the area.
void DrawSelectionBand(QPainter& painter, const PixelRect& area, const AreaSelection& selection,
                       const QStringList& texts, const SelectionLook& look);

}  // namespace korvane
