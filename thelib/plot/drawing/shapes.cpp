#include "plot/drawing/shapes.h"

#include <QLinearGradient>
#include <algorithm>
#include <cmath>

#include "plot/drawing/plot_canvas.h"
#include "plot/drawing/plot_fonts.h"

namespace korvane {
namespace {

constexpr int kBevelLight = 30;
constexpr int kFaceLight = 25;
constexpr int kOutlineLight = 50;

QColor Brightened(const QColor& color, int amount) {
  const auto channel = [amount](int value) { return std::clamp(value + amount, 0, 255); };
  return {channel(color.red()), channel(color.green()), channel(color.blue())};
}

QLinearGradient Gradient(QPointF from, QPointF to, const QColor& first, const QColor& second) {
  QLinearGradient gradient(from, to);
  gradient.setColorAt(0, first);
  gradient.setColorAt(1, second);
  return gradient;
}

// Fills the pixels from `from` to `to` along one direction; `across` is the other coordinate.
void DrawStraightLine(QPainter& painter, Qt::Orientation direction, int from, int to, int across, const QColor& color,
                      Qt::PenStyle style, int width) {
  const double ratio = painter.device()->devicePixelRatio();
  const double thickness = std::max(1.0, std::floor(width * ratio));
  // The line starts on a whole pixel: half its width, rounded down, lies before `across`.
  const int before = width / 2;
  const double side = std::round((across - before) * ratio);
  const auto fill = [&](double start, double end) {
    const QRectF run(start / ratio, side / ratio, (end - start) / ratio, thickness / ratio);
    painter.fillRect(direction == Qt::Horizontal ? run : QRectF(run.y(), run.x(), run.height(), run.width()), color);
  };
  double position = std::round(std::min(from, to) * ratio);
  const double end = std::round(std::max(from, to) * ratio) + std::max(1.0, std::floor(ratio));
  if (style == Qt::SolidLine) return fill(position, end);

  const QList<qreal> pattern = QPen(style).dashPattern();
  for (qsizetype i = 0; position < end && !pattern.isEmpty(); ++i) {
    const double length = pattern[i % pattern.size()] * thickness;
    if (i % 2 == 0) fill(position, std::min(position + length, end));
    position += length;
  }
}

// The four slopes between two rectangles, light at the outer one, and the inside.
void FillRaised(QPainter& painter, const QRectF& outer, const QRectF& inner, const QColor& color, int lightness) {
  const QColor light = Brightened(color, lightness);
  const auto slope = [&](QPointF outer_a, QPointF outer_b, QPointF inner_b, QPointF inner_a, QPointF inwards) {
    painter.setBrush(Gradient(outer_a, outer_a + inwards, light, color));
    painter.drawConvexPolygon(QPolygonF({outer_a, outer_b, inner_b, inner_a}));
  };
  const double bevel = inner.left() - outer.left();
  painter.save();
  painter.setPen(Qt::NoPen);
  slope(outer.topLeft(), outer.bottomLeft(), inner.bottomLeft(), inner.topLeft(), {bevel, 0});
  slope(outer.topLeft(), outer.topRight(), inner.topRight(), inner.topLeft(), {0, bevel});
  slope(outer.topRight(), outer.bottomRight(), inner.bottomRight(), inner.topRight(), {-bevel, 0});
  slope(outer.bottomLeft(), outer.bottomRight(), inner.bottomRight(), inner.bottomLeft(), {0, -bevel});

  // The inside darkens diagonally by two levels. As three flat bands that costs a tenth of a gradient brush.
  const auto corner = [&](QPointF apex, double towards_middle, int shade) {
    painter.setBrush(Brightened(color, shade));
    painter.drawConvexPolygon(QPolygonF(
        {apex, apex + QPointF(towards_middle * inner.width(), 0), apex + QPointF(0, towards_middle * inner.height())}));
  };
  painter.fillRect(inner, Brightened(color, -1));
  corner(inner.topLeft(), 0.5, 0);
  corner(inner.bottomRight(), -0.5, -2);
  painter.restore();
}

void DrawThroughPixelCentres(QPainter& painter, const QPolygonF& points, const QPen& pen, bool filled) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(0.5, 0.5);
  painter.setPen(pen);
  if (filled) {
    painter.setBrush(pen.color());
    painter.drawPolygon(points);
  } else {
    painter.drawPolyline(points);
  }
  painter.restore();
}

QPen MarkPen(const QColor& color, double width) { return {color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin}; }

void DrawText(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text, const QFont& font,
              const QColor& color) {
  painter.save();
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(rect, static_cast<int>(alignment) | Qt::TextSingleLine | Qt::TextDontClip, text);
  painter.restore();
}

// Where a plot's canvas keeps its texts; a text of nothing draws nothing and is not worth keeping.
KeptTexts* KeptTextsOf(QPainter& painter, const QString& text) {
  const PlotCanvas* const canvas = PlotCanvas::Of(painter);
  return canvas && !text.isEmpty() ? canvas->texts() : nullptr;
}

// What a text may change: its box, which may pass the rectangle where the text is wider or higher, and around that
// half a line's height for glyphs that reach past their boxes.
QRect TextReach(const QRect& rect, const QString& text, const QFont& font) {
  const QSize size = TextSize(font, text);
  const int around = size.height() / 2 + 1;
  const int across = std::max(0, size.width() - rect.width()) + around;
  const int down = std::max(0, size.height() - rect.height()) + around;
  return rect.adjusted(-across, -down, across, down);
}

}  // namespace

void DrawHLine(QPainter& painter, int x1, int x2, int y, const QColor& color, Qt::PenStyle style, int width) {
  DrawStraightLine(painter, Qt::Horizontal, x1, x2, y, color, style, width);
}

void DrawVLine(QPainter& painter, int x, int y1, int y2, const QColor& color, Qt::PenStyle style, int width) {
  DrawStraightLine(painter, Qt::Vertical, y1, y2, x, color, style, width);
}

void DrawOutline(QPainter& painter, const QRect& rect, const QColor& color) {
  for (const int y : {rect.top(), rect.bottom()}) DrawHLine(painter, rect.left(), rect.right(), y, color);
  for (const int x : {rect.left(), rect.right()}) DrawVLine(painter, x, rect.top() + 1, rect.bottom() - 1, color);
}

void DrawStrokes(QPainter& painter, const QPolygonF& points, const QColor& color, double width) {
  DrawThroughPixelCentres(painter, points, MarkPen(color, width), false);
}

void FillMarkerPolygon(QPainter& painter, const QPolygonF& corners, const QColor& color) {
  DrawThroughPixelCentres(painter, corners, MarkPen(color, 1), true);
}

void FillBevelRect(QPainter& painter, const QRect& rect, const QColor& color, int bevel) {
  const QRect outer = rect.adjusted(-bevel, -bevel, bevel, bevel);
  FillRaised(painter, outer, rect, color, kBevelLight);
  DrawOutline(painter, outer.adjusted(1, 1, -1, -1), Brightened(color, kOutlineLight));
}

void FillButtonFace(QPainter& painter, const QRect& rect, const QColor& color, int bevel) {
  FillRaised(painter, rect, rect.adjusted(bevel, bevel, -bevel, -bevel), color, kFaceLight);
  DrawOutline(painter, rect, Brightened(color, kOutlineLight));
}

void FillGradientRect(QPainter& painter, const QRect& rect, const QColor& color) {
  painter.fillRect(rect, Gradient(rect.topLeft(), rect.bottomLeft(), Brightened(color, kBevelLight), color));
}

void DrawLabel(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text, const QFont& font,
               const QColor& color) {
  KeptTexts* const kept = KeptTextsOf(painter, text);
  if (!kept) return DrawText(painter, rect, alignment, text, font, color);
  kept->Draw(painter, PlotCanvas::Of(painter)->image(), {rect, text, font, static_cast<int>(alignment), color, {}},
             TextReach(rect, text, font), [&] { DrawText(painter, rect, alignment, text, font, color); });
}

void DrawTag(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const QColor& text_color,
             const QColor& face_color) {
  const QRect face = rect.adjusted(-kTagMargin, -kTagMargin, kTagMargin, kTagMargin);
  const auto draw = [&] {
    FillButtonFace(painter, face, face_color);
    DrawText(painter, rect, Qt::AlignCenter, text, font, text_color);
  };
  // An empty tag is a face, which is worth keeping too.
  PlotCanvas* const canvas = PlotCanvas::Of(painter);
  KeptTexts* const kept = canvas ? canvas->texts() : nullptr;
  if (!kept) return draw();
  // Anti-aliased edges of the face may touch the pixel around it.
  kept->Draw(painter, canvas->image(), {rect, text, font, static_cast<int>(Qt::AlignCenter), text_color, face_color},
             TextReach(rect, text, font) | face.adjusted(-1, -1, 1, 1), draw);
}

void FillTextBacking(QPainter& painter, const QRect& text_rect, const QColor& background) {
  // A peak that reaches behind the text must still show.
  constexpr int kAlpha = 205;
  constexpr int kMargin = 3;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(WithAlpha(background, kAlpha));
  painter.drawRoundedRect(text_rect.adjusted(-kMargin, -1, kMargin, 1), kMargin, kMargin);
  painter.restore();
}

QColor WithAlpha(QColor color, int alpha) {
  color.setAlpha(alpha);
  return color;
}

}  // namespace korvane
