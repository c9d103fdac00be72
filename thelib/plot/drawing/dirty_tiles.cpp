#include "plot/drawing/dirty_tiles.h"

#include <algorithm>
#include <cstring>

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
    const auto first = marks_.begin() + row * columns_;
    std::fill(first + inside.left() / kSide, first + inside.right() / kSide + 1, 1);
  }
  any_ = true;
}

// One rectangle for each run of marked tiles in a row of tiles.
QRegion DirtyTiles::Region() const {
  QRegion region;
  if (!any_) return region;
  for (int row = 0; row < rows_; ++row) {
    const auto marks = marks_.begin() + row * columns_;
    for (int column = 0; column < columns_;) {
      if (!marks[column]) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < columns_ && marks[column]) ++column;
      region += QRect(first * kSide, row * kSide, (column - first) * kSide, kSide) & QRect({0, 0}, size_);
    }
  }
  return region;
}

void DirtyTiles::Copy(const QImage& source, QImage& target) const {
  const int depth = source.depth() / 8;
  for (const QRect& rect : Region()) {
    const auto offset = static_cast<std::size_t>(rect.left()) * static_cast<std::size_t>(depth);
    const auto bytes = static_cast<std::size_t>(rect.width()) * static_cast<std::size_t>(depth);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      std::memcpy(target.scanLine(y) + offset, source.constScanLine(y) + offset, bytes);
  }
}

}  // namespace korvane
