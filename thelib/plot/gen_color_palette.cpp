#include "plot/gen_color_palette.h"

namespace korvane {

GenColorPalette::GenColorPalette(int count, std::span<const QRgb> base_colors) {
  const int bases = static_cast<int>(base_colors.size());
  for (int i = 0; i < count; ++i) {
    const QRgb base = base_colors[i % bases];
    const auto dim = [&](int component) { return i < bases ? component : component * i / count; };
    colors_.emplace_back(dim(qRed(base)), dim(qGreen(base)), dim(qBlue(base)));
  }
}

}  // namespace korvane
