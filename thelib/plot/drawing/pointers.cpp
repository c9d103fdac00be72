#include "plot/drawing/pointers.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "plot/axes/pixels.h"
#include "plot/drawing/kept_texts.h"
#include "plot/drawing/plot_canvas.h"
#include "plot/drawing/plot_fonts.h"
#include "plot/drawing/shapes.h"

namespace korvane {
namespace {

// In font heights.
constexpr double kWidth = 0.8;
constexpr double kShoulder = 0.2;
constexpr double kGlyphInset = 0.15;

constexpr int kScaleLineGap = 2;

// The point that lies `back` behind the tip and `aside` off the pointer's axis.
QPoint Behind(const Pointer& pointer, int back, int aside) {
  switch (pointer.direction) {
    case Direction::kLeft: return pointer.tip + QPoint(back, aside);
    case Direction::kRight: return pointer.tip + QPoint(-back, aside);
    case Direction::kUp: return pointer.tip + QPoint(aside, back);
    case Direction::kDown: break;
  }
  return pointer.tip + QPoint(-aside, -back);
}

int ColumnOf(double value, AxisRange range, const PixelRect& rect) {
  return ToPixel(rect.left + rect.width() * (value - range.low) / range.span());
}

// Set in a kept text's flags, which for a text hold its alignment, for the shapes that are kept as texts are.
constexpr int kPointerShape = 1 << 24;
constexpr int kMarkerShape = 1 << 25;

// A pointer or a marker comes in most frames as it did in the one before, over the same pixels: it is kept as a text
// is, with what it is in the key's text, and put back rather than drawn anew.
void DrawKept(QPainter& painter, const KeptTexts::Text& key, const QRect& reach, const std::function<void()>& draw) {
  PlotCanvas* const canvas = PlotCanvas::Of(painter);
  KeptTexts* const kept = canvas ? canvas->texts() : nullptr;
  if (!kept) return draw();
  kept->Draw(painter, canvas->image(), key, reach, draw);
}

}  // namespace

Pointer Pointer::WithGlyph(QPoint tip, Direction direction, int font_height) {
  return {.tip = tip,
          .direction = direction,
          .half_width = ToPixel(kWidth * font_height) / 2,
          .length = font_height,
          .shoulder = ToPixel(kShoulder * font_height),
          .glyph_inset = ToPixel(kGlyphInset * font_height)};
}

QPolygon Pointer::Corners() const {
  return QPolygon({tip, Behind(*this, shoulder, half_width), Behind(*this, length, half_width),
                   Behind(*this, length, -half_width), Behind(*this, shoulder, -half_width)});
}

std::array<QLine, 2> Pointer::Glyph() const {
  const int back = length - glyph_inset;
  const int arm = half_width - glyph_inset;
  return {QLine(Behind(*this, glyph_inset, 0), Behind(*this, back, 0)),
          QLine(Behind(*this, back, arm), Behind(*this, back, -arm))};
}

Pointer PlaceTimePointer(double value, AxisRange range, const PixelRect& area, int font_height) {
  const int arrow_row = ToPixel(area.top - kWidth / 2 * font_height);
  if (value > range.high) return Pointer::WithGlyph({area.right, arrow_row}, Direction::kRight, font_height);
  if (value < range.low) return Pointer::WithGlyph({area.left, arrow_row}, Direction::kLeft, font_height);
  return Pointer::WithGlyph({ColumnOf(value, range, area), area.top}, Direction::kDown, font_height);
}

Pointer PlacePositionPointer(double value, AxisRange range, const PixelRect& bar, int font_height) {
  return Pointer::WithGlyph({ColumnOf(value, range, bar), bar.top + font_height / 2}, Direction::kDown, font_height);
}

Pointer PlaceValuePointer(double value, AxisRange range, int scale_x, Direction direction, const PixelRect& area,
                          int font_height) {
  const int body_side = direction == Direction::kLeft ? 1 : -1;
  const int x = scale_x + body_side * kScaleLineGap;
  const int arrow_x = ToPixel(x + body_side * kWidth / 2 * font_height);
  if (value > range.high) return Pointer::WithGlyph({arrow_x, area.top}, Direction::kUp, font_height);
  if (value < range.low) return Pointer::WithGlyph({arrow_x, area.bottom}, Direction::kDown, font_height);
  const int row = area.bottom - ToPixel(area.height() * (value - range.low) / range.span());
  return Pointer::WithGlyph({x, row}, direction, font_height);
}

void DrawPointer(QPainter& painter, const Pointer& pointer, const QColor& fill, const QColor& glyph, bool kept) {
  const int width = std::max(1, pointer.length / PlotFonts::kNominalHeight);
  const auto draw = [&] {
    FillMarkerPolygon(painter, pointer.Corners(), fill);
    for (const QLine& line : pointer.Glyph()) DrawStrokes(painter, QPolygon({line.p1(), line.p2()}), glyph, width);
  };
  if (!kept) return draw();
  // The edges are anti-aliased, and the pens reach half their width beyond the corners.
  const int around = width + 2;
  const QString shape = QStringLiteral("%1 %2").arg(pointer.shoulder).arg(pointer.glyph_inset);
  DrawKept(painter,
           {QRect(pointer.tip, QSize(pointer.half_width, pointer.length)),
            shape,
            {},
            kPointerShape | static_cast<int>(pointer.direction),
            fill,
            glyph},
           pointer.Corners().boundingRect().adjusted(-around, -around, around, around), draw);
}

void DrawPointMarker(QPainter& painter, const QRect& cell, TriggerStyle style, const QColor& color, double pen_width) {
  const QPoint centre = cell.topLeft() + QPoint(cell.width() / 2, cell.height() / 2);
  const int arm = ToPixel(0.3 * cell.height());
  const int barb = ToPixel(0.15 * cell.height());
  const int reach = ToPixel(0.4 * cell.height());
  const auto stroke = [&](const QPolygon& points) {
    // An even pen is crisp between pixels, not on their centres.
    DrawStrokes(painter, QPolygonF(points.translated(centre)).translated(-0.5, -0.5), color, pen_width);
  };
  const auto draw = [&] {
    switch (style) {
      case TriggerStyle::kNone:
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color, pen_width));
        painter.drawEllipse(centre, reach, reach);
        painter.restore();
        break;
      case TriggerStyle::kRiseEdge:
        stroke({{-arm, reach}, {0, reach}, {0, -reach}, {arm, -reach}});
        stroke({{-arm, barb}, {0, -barb}, {arm, barb}});
        break;
      case TriggerStyle::kFallEdge:
        stroke({{-arm, -reach}, {0, -reach}, {0, reach}, {arm, reach}});
        stroke({{-arm, -barb}, {0, barb}, {arm, -barb}});
        break;
      case TriggerStyle::kEdge:
        stroke({{0, -reach}, {0, reach}});
        for (const int side : {-1, 1}) {
          stroke({{-arm, side * reach}, {arm, side * reach}});
          stroke({{-arm, side * barb}, {0, 0}, {arm, side * barb}});
        }
        break;
      default: break;
    }
  };
  const int around = std::max(arm, reach) + static_cast<int>(std::ceil(pen_width)) + 2;
  DrawKept(painter, {cell, QString::number(pen_width, 'g', 17), {}, kMarkerShape | static_cast<int>(style), color, {}},
           QRect(centre, centre).adjusted(-around, -around, around, around), draw);
}

}  // namespace korvane
