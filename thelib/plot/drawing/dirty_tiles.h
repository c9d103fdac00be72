#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <limits>
#include <vector>

namespace korvane {

/// Which squares of an image a drawing has changed, so that only they are copied: back from the cached backdrop
/// before the next drawing, and onto the screen after this one. Of each square only the rows from the first to the last
/// that were marked in it are copied, so that a band lower than a square, such as a position bar, costs its own rows
/// and not those of the squares it straddles. Coordinates are device pixels.
class DirtyTiles {
 public:
  static constexpr int kSide = 32;

  /// Forgets all marks and fits the grid to an image of `size`.
  void Reset(QSize size);
  /// Marks the tiles that `rect` reaches into; what lies outside the image is ignored.
  void Mark(const QRect& rect);
  /// The same for the pixels from (left, top) to (right, bottom), which lie in the image: cheap enough for every dot.
  void MarkInside(int left, int top, int right, int bottom) {
    for (int row = top / kSide; row <= bottom / kSide; ++row) {
      const int first = std::max(top, row * kSide), last = std::min(bottom, row * kSide + kSide - 1);
      for (int column = left / kSide; column <= right / kSide; ++column)
        Add(row * columns_ + column, kCopied, first, last);
    }
    any_ = true;
  }
  /// Marks the tiles of the row of tiles of pixel row `y`, from pixel `left` to `right`, which lie in the image, as
  /// changed by a drawing that puts the backdrop back itself: they are shown but not copied back, unless something else
  /// marks them too. All of their rows are.
  void MarkShown(int left, int right, int y) {
    const int row = y / kSide;
    const int top = row * kSide, bottom = std::min(top + kSide, size_.height()) - 1;
    for (int column = left / kSide; column <= right / kSide; ++column)
      Add(row * columns_ + column, kShown, top, bottom);
    any_ = true;
  }

  /// Marks the tiles in which the two images, of the grid's size and format, differ inside `zone`. For drawings that
  /// say only where they may reach: the tiles that they left as they were stay unmarked. Pixels outside the zone are
  /// not compared: an unmarked tile must be the same in both there.
  void MarkDiffering(const QImage& one, const QImage& other, const QRegion& zone);

  bool any() const { return any_; }
  QSize size() const { return size_; }
  /// The marked tiles, cut to the image.
  QRegion Region() const;
  /// Copies the tiles marked for it from `source` into `target`, two images of the grid's size and format.
  void Copy(const QImage& source, QImage& target) const;

 private:
  // Bits of a tile's mark.
  static constexpr char kCopied = 1;
  static constexpr char kShown = 2;

  /// The rows of a tile that are marked, from `top` to `bottom`; none while top > bottom.
  struct Span {
    int top = std::numeric_limits<int>::max();
    int bottom = -1;
  };

  /// Marks tile `index` with `bits`, from row `top` to row `bottom` of the image.
  void Add(int index, char bits, int top, int bottom) {
    marks_[index] = static_cast<char>(marks_[index] | bits);
    Span& rows = spans_[index];
    rows.top = std::min(rows.top, top);
    rows.bottom = std::max(rows.bottom, bottom);
  }
  /// One rectangle for each run of tiles in a row of tiles whose marks have any of `bits`, from the first row marked in
  /// any of them to the last.
  QRegion Runs(char bits) const;

  QSize size_;
  int columns_ = 0;
  int rows_ = 0;
  bool any_ = false;
  std::vector<char> marks_;
  std::vector<Span> spans_;
};

}  // namespace korvane
