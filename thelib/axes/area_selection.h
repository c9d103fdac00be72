#pragma once

#include <algorithm>
#include <optional>

#include "axes/axis_range.h"
#include "axes/plot_geometry.h"

namespace korvane {

/// A band of pixel columns that the user drags across a plot area, from where the press was to where the pointer is.
struct AreaSelection {
  int anchor = 0;
  int edge = 0;

  int left() const { return std::min(anchor, edge); }
  int right() const { return std::max(anchor, edge); }
  bool IsEmpty() const { return anchor == edge; }

  /// Follows the pointer, but stays within the area.
  void DragTo(int column, const PixelRect& area) { edge = std::clamp(column, area.left, area.right); }
  /// Keeps the band where it was in the area, when the area has been laid out anew.
  void Rescale(const PixelRect& from, const PixelRect& to);
};

/// The values at the band's two columns, cut to what the data spans where there is data.
AxisRange CutToData(AxisRange band, std::optional<AxisRange> data);

}  // namespace korvane
