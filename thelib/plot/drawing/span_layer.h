#pragma once

#include <QImage>
#include <QRect>
#include <utility>
#include <vector>

#include "plot/drawing/dirty_tiles.h"

namespace korvane {

/// The rows of each column of an image that the dense traces of a plot area took, so that the next frame puts the
/// backdrop back on those alone, as its first trace is drawn and only where that does not cover them whole, instead of
/// copying back the squares that they reach into. Coordinates are device pixels.
class SpanLayer {
 public:
  /// The rows [first, end) of a column; none when first >= end.
  struct Rows {
    int first = 0;
    int end = 0;

    bool empty() const { return first >= end; }
  };

  /// Forgets the spans taken so far: `frame` is now a whole copy of `backdrop`, an image of the same size and format.
  /// Both live until the next call.
  void Reset(QImage& frame, const QImage& backdrop);
  /// Starts a frame that still shows the spans of the one before. Nothing may draw over them before the first trace of
  /// this frame puts the backdrop back, or FinishTraces is called. The images are those given to Reset.
  void BeginFrame();
  /// Puts the backdrop back on the spans of the frame before that no trace of this one did, and marks their squares in
  /// `tiles` as shown.
  void FinishTraces(DirtyTiles* tiles);
  bool pending() const { return pending_columns_ > 0; }

  const QImage& backdrop() const { return *backdrop_; }
  /// The rows of column `x` that the frame before took and that are still to be put back.
  Rows Pending(int x) const { return pending_[x]; }
  /// Whoever puts the backdrop back on the pending rows of column `x` says so.
  void PutBack(int x) {
    if (!std::exchange(pending_[x], {}).empty()) --pending_columns_;
  }
  /// Notes rows of column `x` that a trace of this frame takes.
  void Take(int x, Rows rows);

 private:
  std::vector<Rows> taken_;
  std::vector<Rows> pending_;
  int pending_columns_ = 0;
  QImage* frame_ = nullptr;
  const QImage* backdrop_ = nullptr;
};

}  // namespace korvane
