#pragma once

#include <QImage>
#include <QPainter>

#include "plot/drawing/dirty_tiles.h"

namespace korvane {

/// A painter on a 32-bit image whose pixels traces may also write directly. It is never transformed or clipped.
/// Who writes pixels directly marks them in `dirty`, when there is one.
class PlotCanvas : public QPainter {
 public:
  explicit PlotCanvas(QImage& image, DirtyTiles* dirty = nullptr) : QPainter(&image), image_(image), dirty_(dirty) {}

  QImage& image() { return image_; }
  DirtyTiles* dirty() const { return dirty_; }

 private:
  QImage& image_;
  DirtyTiles* dirty_;
};

}  // namespace korvane
