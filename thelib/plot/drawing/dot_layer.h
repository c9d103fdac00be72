#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

#include "plot/drawing/dirty_tiles.h"

namespace korvane {

/// The square dots of X-Y traces, set as bits of a mask before they become pixels.
///
/// A hundred thousand dots fall all over an image of megabytes, each on cache lines of its own; their bits fall into a
/// mask that stays in the cache, and the pixels are then written row by row, each line once. The layer also remembers
/// which pixels its dots took, so that the next frame puts the backdrop back on those alone, in the same pass that
/// writes its own dots, instead of copying back the squares that they spread over. Coordinates are device pixels.
class DotLayer {
 public:
  using Word = std::uint64_t;
  static constexpr int kWordBits = 64;

  /// `remember`: keep the pixels that the dots took, for the next frame.
  explicit DotLayer(bool remember = true) : remember_(remember) {}

  /// Forgets the dots drawn so far: `frame`, of `size`, is now a whole copy of the backdrop.
  void Reset(QSize size);
  /// Starts a frame that still shows the dots of the one before. Nothing may draw over them before the first trace of
  /// this frame is painted, which puts the backdrop back where its dots do not lie, or FinishTraces is called. The
  /// images are of the size given to Reset and live until then.
  void BeginFrame(QImage& frame, const QImage& backdrop);
  /// Puts the backdrop back where the dots of the frame before lie, unless a trace of this frame did.
  void FinishTraces();
  bool pending() const { return pending_first_row_ < pending_end_row_; }

  /// Starts a trace of dots of `side` by `side` pixels inside `window`, a rectangle of an image of `image_size`.
  void Begin(QSize image_size, const QRect& window, int side);
  /// A dot with its upper left corner at (left, top), relative to the window's corner. What lies outside the window
  /// is left out.
  void Add(int left, int top) {
    const unsigned column = static_cast<unsigned>(left + reach_), row = static_cast<unsigned>(top + reach_);
    if (column >= static_cast<unsigned>(corners_width_) || row >= static_cast<unsigned>(corners_height_)) return;
    corners_[row * corner_words_ + column / kWordBits] |= Word{1} << (column % kWordBits);
  }
  /// Writes the trace's dots in `color` into the image whose first pixel is `image` and whose rows are `stride`
  /// pixels apart, over what the traces before drew, and marks their squares in `tiles` as shown: the next frame
  /// takes them away itself.
  void Paint(QRgb* image, std::ptrdiff_t stride, QRgb color, DirtyTiles* tiles);

 private:
  void Fit(QSize size, bool with_masks);
  // The dots of the trace in one row of the window, aligned on the image's words.
  void TraceRow(int y);

  bool remember_;
  // The corners of the trace's dots, over the window and `reach_` more columns and rows before it.
  std::vector<Word> corners_;
  int corner_words_ = 0;
  int corners_width_ = 0;
  int corners_height_ = 0;
  int reach_ = 0;
  QRect window_;
  QSize size_;
  int image_words_ = 0;
  // The pixels of the image that the dots of this frame took, and those of the frame before that are still shown,
  // each with the rows that hold any.
  std::vector<Word> taken_;
  int taken_first_row_ = 0;
  int taken_end_row_ = 0;
  std::vector<Word> pending_;
  int pending_first_row_ = 0;
  int pending_end_row_ = 0;
  QImage* frame_ = nullptr;
  const QImage* backdrop_ = nullptr;
  // Kept for their capacity: one row of the corners, of the trace's dots, and the columns taken in a row of tiles.
  std::vector<Word> corner_row_;
  std::vector<Word> row_;
  std::vector<Word> band_;
};

}  // namespace korvane
