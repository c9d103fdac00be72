#include "plot/axes/value_axis.h"

#include <algorithm>

namespace korvane {

void basicaxis_value::SetPixelRows(int top, int height) {
  top_ = top;
  height_ = std::max(height, 1);
}

int basicaxis_value::ValueToPixel(double value) const {
  return ToPixel(GetBottomPixel() - height_ * (value - scale_.GetBottom()) / GetSpan());
}

basicaxis_value* FindAxis(const ValueAxes& axes, std::string_view name) {
  const auto axis = std::ranges::find(axes, name, &basicaxis_value::name);
  return axis == axes.end() ? nullptr : axis->get();
}

}  // namespace korvane
