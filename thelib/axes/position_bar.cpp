#include "axes/position_bar.h"

#include <algorithm>

namespace korvane {
namespace {

constexpr int kNarrowestGrip = 6;

}  // namespace

WavePosBar PlacePosBar(AxisRange data, AxisRange shown, const PixelRect& bar) {
  const AxisRange whole{std::min(data.low, shown.low), std::max(data.high, shown.high)};
  const double pixels_per_unit = bar.width() / whole.span();
  const int left = std::min(ToPixel(bar.left + (shown.low - whole.low) * pixels_per_unit), bar.right - 1);
  const int right = ToPixel(bar.left + (shown.high - whole.low) * pixels_per_unit);
  return {whole, {left, bar.top, right, bar.bottom}};
}

bool IsOnPosBarWindow(const WavePosBar& position, int x, int y) {
  const PixelRect& window = position.window;
  const int slack = std::max(0, kNarrowestGrip - window.width()) / 2;
  return PixelRect{window.left - slack, window.top, window.right + slack, window.bottom}.Contains(x, y);
}

double PosBarDragDistance(const WavePosBar& position, const PixelRect& bar, int pixels) {
  return position.whole.span() * pixels / bar.width();
}

}  // namespace korvane
