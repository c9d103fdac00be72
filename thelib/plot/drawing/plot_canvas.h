#pragma once

#include <QImage>
#include <QPainter>

#include "plot/drawing/dirty_tiles.h"
#include "plot/drawing/dot_layer.h"

namespace korvane {

/// A painter on a 32-bit image whose pixels traces may also write directly. It is never transformed or clipped.
/// Who writes pixels directly marks them in `dirty`, when there is one. X-Y dots go through `dots`, when there is one,
/// which puts the backdrop back under them itself.
class PlotCanvas : public QPainter {
 public:
  explicit PlotCanvas(QImage& image, DirtyTiles* dirty = nullptr, DotLayer* dots = nullptr)
      : QPainter(&image), image_(image), dirty_(dirty), dots_(dots) {}

  QImage& image() { return image_; }
  DirtyTiles* dirty() const { return dirty_; }
  DotLayer* dots() const { return dots_; }

 private:
  QImage& image_;
  DirtyTiles* dirty_;
  DotLayer* dots_;
};

}  // namespace korvane
