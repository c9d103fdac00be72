#include "axes/area_selection.h"

#include <cmath>

namespace korvane {

void AreaSelection::Rescale(const PixelRect& from, const PixelRect& to) {
  for (int* column : {&anchor, &edge}) {
    *column =
        to.left + static_cast<int>(std::round(static_cast<double>(*column - from.left) * to.width() / from.width()));
  }
}

AxisRange CutToData(AxisRange band, std::optional<AxisRange> data) {
  if (!data) return band;
  const auto cut = [&data](double value) { return std::min(std::max(value, data->low), data->high); };
  return {cut(band.low), cut(band.high)};
}

}  // namespace korvane
