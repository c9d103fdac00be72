#pragma once

#include <QColor>
#include <span>
#include <vector>

namespace korvane {

/// Colours for any number of traces: the base colours, then round after round of them from dark to bright.
class GenColorPalette {
 public:
  /// Entry i beyond the base colours is its base colour dimmed to i / count. Neither argument may be empty or 0.
  GenColorPalette(int count, std::span<const QRgb> base_colors);

  const std::vector<QColor>& colors() const { return colors_; }
  /// The entries in turn, and the first again after the last.
  QColor TakeNext() { return colors_[next_++ % colors_.size()]; }

 private:
  std::vector<QColor> colors_;
  std::size_t next_ = 0;
};

}  // namespace korvane
