#include "plot/drawing/dot_layer.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace korvane {
namespace {

using Word = DotLayer::Word;
constexpr int kBits = DotLayer::kWordBits;
constexpr int kPixelsPerLine = 16;
constexpr int kAheadRows = 2;

// Calls `pixel(index)` for each set bit of `bits`. Runs of a few pixels are the rule, too short for a call to copy
// or fill them.
template <typename Pixel>
void ForEachBit(Word bits, Pixel&& pixel) {
  for (; bits; bits &= bits - 1) pixel(std::countr_zero(bits));
}

}  // namespace

// The masks of a plot that never draws dots take no memory.
void DotLayer::Reset(QSize size) { Fit(size, !taken_.empty()); }

void DotLayer::Fit(QSize size, bool with_masks) {
  size_ = size;
  image_words_ = (size.width() + kBits - 1) / kBits + 1;
  const std::size_t words = static_cast<std::size_t>(image_words_) * static_cast<std::size_t>(size.height());
  taken_.assign(with_masks ? words : 0, 0);
  pending_.assign(with_masks ? words : 0, 0);
  taken_first_row_ = taken_end_row_ = pending_first_row_ = pending_end_row_ = 0;
}

void DotLayer::BeginFrame(QImage& frame, const QImage& backdrop) {
  FinishTraces();
  frame_ = &frame;
  backdrop_ = &backdrop;
  std::swap(taken_, pending_);
  pending_first_row_ = std::exchange(taken_first_row_, 0);
  pending_end_row_ = std::exchange(taken_end_row_, 0);
}

void DotLayer::FinishTraces() {
  for (int y = pending_first_row_; y < pending_end_row_; ++y) {
    auto* const target = reinterpret_cast<QRgb*>(frame_->scanLine(y));
    const auto* const source = reinterpret_cast<const QRgb*>(backdrop_->constScanLine(y));
    Word* const words = pending_.data() + static_cast<std::ptrdiff_t>(y) * image_words_;
    for (int k = 0; k < image_words_; ++k) {
      ForEachBit(std::exchange(words[k], 0), [&, x = k * kBits](int bit) { target[x + bit] = source[x + bit]; });
    }
  }
  pending_first_row_ = pending_end_row_ = 0;
}

void DotLayer::Begin(QSize image_size, const QRect& window, int side) {
  if (image_size != size_ || (remember_ && taken_.empty())) Fit(image_size, remember_);
  window_ = window;
  // Wider dots than a word would need shifts past it; no pen and no pixel ratio comes near.
  reach_ = std::clamp(side, 1, kBits) - 1;
  corners_width_ = window.width() + reach_;
  corners_height_ = window.height() + reach_;
  // One word more, which the shifts of the last word read.
  corner_words_ = (corners_width_ + kBits - 1) / kBits + 1;
  corners_.assign(static_cast<std::size_t>(corner_words_) * static_cast<std::size_t>(corners_height_), 0);
  corner_row_.resize(static_cast<std::size_t>(corner_words_));
  row_.resize(static_cast<std::size_t>(image_words_));
}

// A pixel (x, y) of the window is taken when a corner lies in columns x to x + reach and rows y to y + reach of the
// corners' mask, whose origin lies `reach` columns and rows before the window's.
void DotLayer::TraceRow(int y) {
  std::fill(row_.begin(), row_.end(), 0);
  const Word* const first = corners_.data() + static_cast<std::ptrdiff_t>(y) * corner_words_;
  Word any = 0;
  for (int k = 0; k < corner_words_; ++k) {
    Word bits = first[k];
    for (int d = 1; d <= reach_; ++d) bits |= first[k + static_cast<std::ptrdiff_t>(d) * corner_words_];
    corner_row_[k] = bits;
    any |= bits;
  }
  if (!any) return;
  const int width = window_.width();
  const int words = (width + kBits - 1) / kBits;
  const Word last_word_mask = width % kBits == 0 ? ~Word{0} : (Word{1} << (width % kBits)) - 1;
  const int shift = window_.left() % kBits;
  Word* const row = row_.data() + window_.left() / kBits;
  for (int k = 0; k < words; ++k) {
    Word hit = corner_row_[k];
    for (int d = 1; d <= reach_; ++d) hit |= (corner_row_[k] >> d) | (corner_row_[k + 1] << (kBits - d));
    if (k == words - 1) hit &= last_word_mask;
    row[k] |= hit << shift;
    if (shift) row[k + 1] |= hit >> (kBits - shift);
  }
}

void DotLayer::Paint(QRgb* image, std::ptrdiff_t stride, QRgb color, DirtyTiles* tiles) {
  const int first_row = window_.top(), end_row = window_.bottom() + 1;
  const bool restoring = remember_ && pending();
  const int from = restoring ? std::min(first_row, pending_first_row_) : first_row;
  const int to = restoring ? std::max(end_row, pending_end_row_) : end_row;

  // The taken columns of each word over the rows of one row of tiles, marked once the row is done.
  band_.assign(static_cast<std::size_t>(image_words_), 0);
  int band_row = from / DirtyTiles::kSide;
  const auto mark_band = [&] {
    for (int k = 0; k < image_words_; ++k) {
      const Word bits = std::exchange(band_[k], 0);
      if (!bits || !tiles) continue;
      tiles->MarkShown(k * kBits + std::countr_zero(bits), k * kBits + kBits - 1 - std::countl_zero(bits),
                       band_row * DirtyTiles::kSide);
    }
  };

  for (int y = from; y < to; ++y) {
    if (y / DirtyTiles::kSide != band_row) {
      mark_band();
      band_row = y / DirtyTiles::kSide;
    }
    if (first_row <= y && y < end_row) {
      TraceRow(y - first_row);
    } else {
      std::fill(row_.begin(), row_.end(), 0);
    }
    const auto offset = static_cast<std::ptrdiff_t>(y) * image_words_;
    Word* const before = restoring ? pending_.data() + offset : nullptr;
    Word* const taken = remember_ ? taken_.data() + offset : nullptr;
    QRgb* const pixels = image + y * stride;
    const auto* const backdrop = restoring ? reinterpret_cast<const QRgb*>(backdrop_->constScanLine(y)) : nullptr;
    Word any = 0;
    for (int k = 0; k < image_words_; ++k) {
      const Word hit = row_[k];
      const Word gone = before ? std::exchange(before[k], 0) & ~hit : 0;
      if (!(hit | gone)) continue;
      QRgb* const word_pixels = pixels + static_cast<std::ptrdiff_t>(k) * kBits;
      // The rows below take mostly the same words; their lines are asked for while this row waits for its own.
      if (y + kAheadRows < to) {
        for (int line = 0; line < kBits; line += kPixelsPerLine)
          __builtin_prefetch(word_pixels + kAheadRows * stride + line, 1);
      }
      if (gone) {
        const QRgb* const word_backdrop = backdrop + static_cast<std::ptrdiff_t>(k) * kBits;
        ForEachBit(gone, [&](int bit) { word_pixels[bit] = word_backdrop[bit]; });
      }
      ForEachBit(hit, [&](int bit) { word_pixels[bit] = color; });
      if (taken) taken[k] |= hit;
      band_[k] |= hit;
      any |= hit;
    }
    if (taken && any) {
      taken_first_row_ = taken_first_row_ < taken_end_row_ ? std::min(taken_first_row_, y) : y;
      taken_end_row_ = std::max(taken_end_row_, y + 1);
    }
  }
  mark_band();
  if (restoring) pending_first_row_ = pending_end_row_ = 0;
}

}  // namespace korvane
