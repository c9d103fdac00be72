#include "plot/drawing/selection_band.h"

#include <algorithm>
#include <cmath>

#include "plot/axes/pixels.h"
#include "plot/drawing/plot_fonts.h"
#include "plot/drawing/shapes.h"

namespace korvane {
namespace {

constexpr double kTextPitch = 1.5;

// A line with a wedge at either end, on the side of the band.
void DrawEdge(QPainter& painter, const PixelRect& area, int column, int wedge, const QColor& color) {
  DrawVLine(painter, column, area.top, area.bottom, color);
  const int leg = std::abs(wedge);
  FillMarkerPolygon(painter, QPolygon({{column, area.top}, {column + wedge, area.top}, {column, area.top + leg}}),
                    color);
  FillMarkerPolygon(
      painter, QPolygon({{column, area.bottom}, {column + wedge, area.bottom}, {column, area.bottom - leg}}), color);
}

}  // namespace

void DrawSelectionBand(QPainter& painter, const PixelRect& area, const AreaSelection& selection,
                       const QStringList& texts, const SelectionLook& look) {
  const int left = selection.left();
  const int right = selection.right();
  DrawEdge(painter, area, left, look.wedge, look.edge);
  DrawEdge(painter, area, right, -look.wedge, look.edge);
  painter.fillRect(ToQRect({left, area.top, right, area.bottom}), look.band);
  if (texts.isEmpty()) return;

  const QSize size = TextSize(look.font, texts.back());
  const int half_width = size.width() / 2 + look.margin;
  const int middle = std::max(std::min((left + right) / 2, area.right - half_width), area.left + half_width);
  for (int line = 0; line < texts.size(); ++line) {
    QRect place({}, TextSize(look.font, texts[line]));
    place.moveCenter({middle, (area.top + area.bottom) / 2 + qRound((line - 1) * kTextPitch * size.height())});
    FillTextBacking(painter, place, look.text_backing);
    DrawLabel(painter, place, Qt::AlignCenter, texts[line], look.font, look.text);
  }
}

}  // namespace korvane
