#pragma once

#include <QImage>
#include <QPainter>

namespace korvane {

/// A painter on a 32-bit image whose pixels traces may also write directly. It is never transformed or clipped.
class PlotCanvas : public QPainter {
 public:
  explicit PlotCanvas(QImage& image) : QPainter(&image), image_(image) {}

  QImage& image() { return image_; }

 private:
  QImage& image_;
};

}  // namespace korvane
