#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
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
  /// Pixels from one row to the next.
  std::ptrdiff_t stride() const { return stride_; }

  /// A square of `size` logical pixels around logical pixel (x, y); an even one reaches further up and left.
  void FillSquare(int x, int y, int size, QRgb color) const;
  /// Of such a square, in device pixels of the window: the side, and the corner of each square.
  int SquareSide(int size) const { return ratio_ == 1 ? std::max(1, size) : std::max(1, ToDeviceEdge(size)); }
  QPoint SquareCorner(int x, int y, int size) const {
    // Without a scale, which is the usual case, the arithmetic of device pixels is left out for the many dots.
    return ratio_ == 1 ? QPoint(x - size / 2, y - size / 2)
                       : QPoint(ToDeviceEdge(x - size / 2), ToDeviceEdge(y - size / 2));
  }
  /// Draws the dots of an X-Y trace, which `add` passes one by one, by their corners, to the function it is given.
  template <typename AddDots>
  void DrawDots(int size, QRgb color, AddDots&& add) const;
  /// Notes that the pixels of `rect`, in device pixels of the window, are about to change.
  void Touch(const QRect& rect) const {
    if (dirty_) dirty_->Mark(rect.translated(corner_));
  }

 private:
  // Rounds the coordinate of a pixel edge; std::lround is a library call and this runs for every dot.
  int ToDeviceEdge(int logical) const { return static_cast<int>(std::floor(logical * ratio_ + 0.5)); }

  double ratio_;
  QSize size_;
  QSize image_size_;
  QRgb* origin_ = nullptr;
  std::ptrdiff_t stride_;
  QPoint corner_;
  DirtyTiles* dirty_;
  DotLayer* dots_;
};

template <typename AddDots>
void PixelWindow::DrawDots(int size, QRgb color, AddDots&& add) const {
  if (size_.isEmpty()) return;
  // A canvas without a layer of its own, such as a picture drawn once, gets one that forgets.
  DotLayer once(false);
  DotLayer& layer = dots_ ? *dots_ : once;
  layer.Begin(image_size_, QRect(corner_, size_), SquareSide(size));
  add([&layer](QPoint corner) { layer.Add(corner.x(), corner.y()); });
  layer.Paint(origin_ - corner_.y() * stride_ - corner_.x(), stride_, color, dirty_);
}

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
