#pragma once

#include <QColor>
#include <QPainter>
#include <QPolygon>
#include <array>

#include "axes/axis_range.h"
#include "axes/plot_geometry.h"
#include "wave/trigger.h"

// The pentagons that mark a position on a scale. Sizes derive from the plot's font height.

namespace korvane {

enum class Direction { kLeft, kRight, kUp, kDown };

struct Pointer {
  /// The size of the pointers that carry a T.
  static Pointer WithGlyph(QPoint tip, Direction direction, int font_height);

  /// The tip first.
  QPolygon Corners() const;
  /// The stem and the bar of the T.
  std::array<QLine, 2> Glyph() const;
  /// Where the mouse takes hold of it.
  QRect HitRect() const { return Corners().boundingRect(); }

  QPoint tip;
  Direction direction = Direction::kDown;
  int half_width = 0;
  int length = 0;
  int shoulder = 0;  ///< From the tip to where the full width begins.
  int glyph_inset = 0;
};

/// Points down at `value` from above `area`, or sideways from the nearer end when the value is out of range.
Pointer PlaceTimePointer(double value, AxisRange range, const PixelRect& area, int font_height);
/// Points down into `bar` at `value`, wherever that falls.
Pointer PlacePositionPointer(double value, AxisRange range, const PixelRect& bar, int font_height);
/// Points left or right at `value` on the vertical scale line in column `scale_x`, which spans the rows of `area`; up
/// or down at the line's end when the value is out of range.
Pointer PlaceValuePointer(double value, AxisRange range, int scale_x, Direction direction, const PixelRect& area,
                          int font_height);

/// A plot's canvas keeps it, and puts it back where a frame draws it as the one before did over the same pixels, unless
/// `kept` is false: over what changes in every frame, such as a position bar's traces, it would only be copied in vain.
void DrawPointer(QPainter& painter, const Pointer& pointer, const QColor& fill, const QColor& glyph, bool kept = true);

/// The symbol of a trigger style, centred in the cell. The pulse styles have none. A plot's canvas keeps it as it keeps
/// a pointer.
void DrawPointMarker(QPainter& painter, const QRect& cell, TriggerStyle style, const QColor& color, double pen_width);

}  // namespace korvane
