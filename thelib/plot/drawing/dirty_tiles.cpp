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
  any_ = false;
}

void DirtyTiles::Mark(const QRect& rect) {
  const QRect inside = rect & QRect({0, 0}, size_);
  if (inside.isEmpty()) return;
  for (int row = inside.top() / kSide; row <= inside.bottom() / kSide; ++row) {
    const auto first = marks_.begin() + std::ptrdiff_t{row} * columns_;
    for (auto mark = first + inside.left() / kSide; mark != first + inside.right() / kSide + 1; ++mark)
      *mark |= kCopied;
  }
  any_ = true;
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
      while (column < columns_ && (marks[column] & bits)) ++column;
      region += QRect(first * kSide, row * kSide, (column - first) * kSide, kSide) & QRect({0, 0}, size_);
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
      char* const marks = marks_.data() + static_cast<std::ptrdiff_t>(row) * columns_;
      const int top = std::max(inside.top(), row * kSide);
      const int bottom = std::min(inside.bottom(), row * kSide + kSide - 1);
      const int last_column = inside.right() / kSide;
      for (int column = inside.left() / kSide; column <= last_column;) {
        if (marks[column] & kCopied) {
          ++column;
          continue;
        }
        const int first = column;
        while (column <= last_column && !(marks[column] & kCopied)) ++column;
        const auto left_of = [&](int tile) { return std::max(inside.left(), tile * kSide); };
        const auto right_of = [&](int tile) { return std::min(inside.right(), tile * kSide + kSide - 1); };
        // Above the first row that differs, the whole run is the same.
        const std::optional<int> y = first_difference(left_of(first), right_of(column - 1), top, bottom);
        if (!y) continue;
        for (int tile = first; tile < column; ++tile) {
          if (first_difference(left_of(tile), right_of(tile), *y, bottom)) marks[tile] |= kCopied;
        }
        any_ = any_ || std::any_of(marks + first, marks + column, [](char mark) { return mark != 0; });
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
