#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <span>
#include <vector>

#include "plot/drawing/plot_canvas.h"

namespace korvane {

/// What a trace covers in one pixel column. Coordinates are logical pixels from the corner of the drawing's rectangle.
struct TraceColumn {
  int column = 0;
  double top = 0;
  double bottom = 0;
};

/// A rectangle of a canvas for writing pixels into. Nothing is drawn outside it.
class PixelWindow {
 public:
  PixelWindow(PlotCanvas& canvas, const QRect& rect);

  double ratio() const { return ratio_; }
  /// In device pixels.
  int width() const { return size_.width(); }
  int height() const { return size_.height(); }
  QRgb& at(int x, int y) const { return origin_[y * stride_ + x]; }

  /// A square of `size` logical pixels around logical pixel (x, y); an even one reaches further up and left.
  void FillSquare(int x, int y, int size, QRgb color) const;
  /// Notes that the pixels of `rect`, in device pixels of the window, are about to change.
  void Touch(const QRect& rect) const {
    if (dirty_) dirty_->Mark(rect.translated(corner_));
  }

 private:
  double ratio_;
  QSize size_;
  QRgb* origin_ = nullptr;
  std::ptrdiff_t stride_;
  QPoint corner_;
  DirtyTiles* dirty_;
};

/// Draws the line through a trace's columns, anti-aliased, at a cost that follows the pixels it covers.
///
/// QPainter takes seconds for a wide pen on a noisy trace. But a trace never turns back, so within a narrow vertical
/// slice it covers one run of rows. The runs of four slices per device pixel are collected and then filled.
class TraceRaster {
 public:
  /// The columns ascend and their rows are finite.
  void DrawVectors(const PixelWindow& window, std::span<const TraceColumn> columns, int pen_width, const QColor& color);

 private:
  struct Node;
  struct Rows {
    int first;
    int end;

    /// These, or no rows at `row` if these are none.
    Rows Or(int row) const { return first < end ? *this : Rows{row, row}; }
  };

  Node MakeNode(std::span<const TraceColumn> columns, std::size_t index) const;
  double SnapRow(double row) const;
  void AddSegment(QPointF from, QPointF to);
  int ToRow(float y) const { return static_cast<int>(std::clamp(y, 0.0F, height_)); }
  Rows SolidRows(int from, int to) const;
  void FillBand(const PixelWindow& window, int left, QRgb color) const;
  void BlendRows(const PixelWindow& window, int x, Rows rows, QRgb color) const;

  double ratio_ = 1;
  QSizeF pen_radius_;
  float height_ = 0;
  // Per slice. Kept for their capacity.
  std::vector<float> tops_;
  std::vector<float> bottoms_;
};

}  // namespace korvane
