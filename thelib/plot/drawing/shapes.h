#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>

// The lines, faces and texts from which plots and their controls are made. None changes the painter's state.

namespace korvane {

/// Lines of whole device pixels, crisp at any pixel ratio. They include both ends; `width` is in logical pixels.
void DrawHLine(QPainter& painter, int x1, int x2, int y, const QColor& color, Qt::PenStyle style = Qt::SolidLine,
               int width = 1);
void DrawVLine(QPainter& painter, int x, int y1, int y2, const QColor& color, Qt::PenStyle style = Qt::SolidLine,
               int width = 1);
/// The outermost pixels of the rectangle.
void DrawOutline(QPainter& painter, const QRect& rect, const QColor& color);
/// An anti-aliased line through the centres of the given pixels.
void DrawStrokes(QPainter& painter, const QPolygonF& points, const QColor& color, double width = 1);
/// An anti-aliased polygon whose corners are the centres of the given pixels.
void FillMarkerPolygon(QPainter& painter, const QPolygonF& corners, const QColor& color);

/// Fills the rectangle and surrounds it with a bevel of the given width.
void FillBevelRect(QPainter& painter, const QRect& rect, const QColor& color, int bevel);
/// A raised face within the rectangle.
void FillButtonFace(QPainter& painter, const QRect& rect, const QColor& color, int bevel = 2);
/// From a lighter shade at the top to the colour itself.
void FillGradientRect(QPainter& painter, const QRect& rect, const QColor& color);

/// One line of text, not clipped to the rectangle.
void DrawLabel(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text, const QFont& font,
               const QColor& color);
/// A text on a raised face that reaches kTagMargin beyond `rect` on every side.
void DrawTag(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const QColor& text_color,
             const QColor& face_color);
inline constexpr int kTagMargin = 2;
/// Dims what lies behind a read-out, so that this stays legible on top of traces.
void FillTextBacking(QPainter& painter, const QRect& text_rect, const QColor& background);

QColor WithAlpha(QColor color, int alpha);

}  // namespace korvane
