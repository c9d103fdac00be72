#include "plot/drawing/dirty_tiles.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace korvane {

void DirtyTiles::Reset(QSize size) {
  size_ = size;
  columns_ = (size.width() + kSide - 1) / kSide;
  rows_ = (size.height() + kSide - 1) / kSide;
  marks_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
  spans_.assign(marks_.size(), Span());
  any_ = false;
}

void DirtyTiles::Mark(const QRect& rect) {
  const QRect inside = rect & QRect({0, 0}, size_);
  if (inside.isEmpty()) return;
  MarkInside(inside.left(), inside.top(), inside.right(), inside.bottom());
}

QRegion DirtyTiles::Region() const { return Runs(kCopied | kShown); }

QRegion DirtyTiles::Runs(char bits) const {
  QRegion region;
  if (!any_) return region;
  for (int row = 0; row < rows_; ++row) {
    const auto marks = marks_.begin() + std::ptrdiff_t{row} * columns_;
    for (int column = 0; column < columns_;) {
      if (!(marks[column] & bits)) {
        ++column;
        continue;
      }
      const int first = column;
      Span run;
      for (; column < columns_ && (marks[column] & bits); ++column) {
        const Span& rows = spans_[static_cast<std::size_t>(row * columns_ + column)];
        run = {std::min(run.top, rows.top), std::max(run.bottom, rows.bottom)};
      }
      region +=
          QRect(first * kSide, run.top, (column - first) * kSide, run.bottom - run.top + 1) & QRect({0, 0}, size_);
    }
  }
  return region;
}

// Only the zone's own pixels are compared: elsewhere a tile that is not to be copied back holds the backdrop, as what
// the frame before changed was copied or given back. Band by band of the zone, each run of unmarked tiles is compared a
// row at a time in one go; a run that differs somewhere is compared again tile by tile. Most of a zone is the same as
// the backdrop in most frames.
void DirtyTiles::MarkDiffering(const QImage& one, const QImage& other, const QRegion& zone) {
  const auto depth = static_cast<std::size_t>(one.depth() / 8);
  // The first of the rows from `top` to `bottom` in which the pixels from `left` to `right` differ, or none.
  const auto first_difference = [&](int left, int right, int top, int bottom) -> std::optional<int> {
    const std::size_t offset = static_cast<std::size_t>(left) * depth;
    const std::size_t bytes = static_cast<std::size_t>(right - left + 1) * depth;
    for (int y = top; y <= bottom; ++y) {
      if (std::memcmp(one.constScanLine(y) + offset, other.constScanLine(y) + offset, bytes) != 0) return y;
    }
    return std::nullopt;
  };
  for (const QRect& rect : zone) {
    const QRect inside = rect & QRect({0, 0}, size_);
    if (inside.isEmpty()) continue;
    for (int row = inside.top() / kSide; row <= inside.bottom() / kSide; ++row) {
      const int first_index = row * columns_;
      const int top = std::max(inside.top(), row * kSide);
      const int bottom = std::min(inside.bottom(), row * kSide + kSide - 1);
      const int last_column = inside.right() / kSide;
      for (int column = inside.left() / kSide; column <= last_column;) {
        if (marks_[first_index + column] & kCopied) {
          // Copied back anyway, but perhaps not in these rows, where what this frame drew may differ.
          Add(first_index + column, kCopied, top, bottom);
          ++column;
          continue;
        }
        const int first = column;
        while (column <= last_column && !(marks_[first_index + column] & kCopied)) ++column;
        const auto left_of = [&](int tile) { return std::max(inside.left(), tile * kSide); };
        const auto right_of = [&](int tile) { return std::min(inside.right(), tile * kSide + kSide - 1); };
        // Above the first row that differs, the whole run is the same.
        const std::optional<int> y = first_difference(left_of(first), right_of(column - 1), top, bottom);
        if (!y) continue;
        for (int tile = first; tile < column; ++tile) {
          if (const std::optional<int> from = first_difference(left_of(tile), right_of(tile), *y, bottom)) {
            Add(first_index + tile, kCopied, *from, bottom);
            any_ = true;
          }
        }
      }
    }
  }
}

void DirtyTiles::Copy(const QImage& source, QImage& target) const {
  const int depth = source.depth() / 8;
  for (const QRect& rect : Runs(kCopied)) {
    const auto offset = static_cast<std::size_t>(rect.left()) * static_cast<std::size_t>(depth);
    const auto bytes = static_cast<std::size_t>(rect.width()) * static_cast<std::size_t>(depth);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      std::memcpy(target.scanLine(y) + offset, source.constScanLine(y) + offset, bytes);
  }
}

}  // namespace korvane
