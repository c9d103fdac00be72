#include "plot/drawing/dirty_tiles.h"

#include <algorithm>
#include <cstddef>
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

// Row by row, each run of unmarked tiles of the zone is compared in one go; a run that differs somewhere is compared
// again tile by tile. Most of a zone is the same as the backdrop in most frames.
void DirtyTiles::MarkDiffering(const QImage& one, const QImage& other, const QRegion& zone) {
  zone_.assign(marks_.size(), 0);
  for (const QRect& rect : zone) {
    const QRect inside = rect & QRect({0, 0}, size_);
    if (inside.isEmpty()) continue;
    for (int row = inside.top() / kSide; row <= inside.bottom() / kSide; ++row) {
      const auto first = zone_.begin() + std::ptrdiff_t{row} * columns_;
      std::fill(first + inside.left() / kSide, first + inside.right() / kSide + 1, 1);
    }
  }
  const auto depth = static_cast<std::size_t>(one.depth() / 8);
  const auto differs = [&](int y, int first_column, int end_column) {
    const std::size_t offset = static_cast<std::size_t>(first_column) * kSide * depth;
    const std::size_t end =
        std::min(static_cast<std::size_t>(end_column) * kSide, static_cast<std::size_t>(size_.width())) * depth;
    return std::memcmp(one.constScanLine(y) + offset, other.constScanLine(y) + offset, end - offset) != 0;
  };
  for (int row = 0; row < rows_; ++row) {
    char* const marks = marks_.data() + static_cast<std::ptrdiff_t>(row) * columns_;
    const char* const zone_marks = zone_.data() + static_cast<std::ptrdiff_t>(row) * columns_;
    const int end_y = std::min((row + 1) * kSide, size_.height());
    for (int column = 0; column < columns_;) {
      if (!zone_marks[column] || (marks[column] & kCopied)) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < columns_ && zone_marks[column] && !(marks[column] & kCopied)) ++column;
      for (int y = row * kSide; y < end_y; ++y) {
        if (!differs(y, first, column)) continue;
        for (int tile = first; tile < column; ++tile) {
          for (int tile_y = y; tile_y < end_y && !(marks[tile] & kCopied); ++tile_y) {
            if (differs(tile_y, tile, tile + 1)) marks[tile] |= kCopied;
          }
        }
        any_ = any_ || std::any_of(marks + first, marks + column, [](char mark) { return mark != 0; });
        break;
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
