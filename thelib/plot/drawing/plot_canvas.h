#pragma once

#include <QImage>
#include <QPainter>

#include "plot/drawing/dirty_tiles.h"
#include "plot/drawing/dot_layer.h"
#include "plot/drawing/kept_texts.h"

namespace korvane {

/// A painter on a 32-bit image whose pixels traces may also write directly. It is never transformed or clipped.
/// Who writes pixels directly marks them in `dirty`, when there is one. X-Y dots go through `dots`, when there is one,
/// which puts the backdrop back under them itself. Texts and tags drawn on it go through `texts`, when there is one.
class PlotCanvas : public QPainter {
 public:
  explicit PlotCanvas(QImage& image, DirtyTiles* dirty = nullptr, DotLayer* dots = nullptr, KeptTexts* texts = nullptr)
      : QPainter(&image), image_(image), dirty_(dirty), dots_(dots), texts_(texts), outer_(current_) {
    current_ = this;
  }
  ~PlotCanvas() { current_ = outer_; }
  PlotCanvas(const PlotCanvas&) = delete;
  PlotCanvas& operator=(const PlotCanvas&) = delete;

  /// The canvas that `painter` is, while it draws on this thread; none for any other painter. Drawing that is handed
  /// a plain painter finds the canvas' helpers so.
  static PlotCanvas* Of(QPainter& painter) { return current_ == &painter ? current_ : nullptr; }

  QImage& image() { return image_; }
  DirtyTiles* dirty() const { return dirty_; }
  DotLayer* dots() const { return dots_; }
  KeptTexts* texts() const { return texts_; }

 private:
  static inline thread_local PlotCanvas* current_ = nullptr;

  QImage& image_;
  DirtyTiles* dirty_;
  DotLayer* dots_;
  KeptTexts* texts_;
  PlotCanvas* outer_;
};

}  // namespace korvane
