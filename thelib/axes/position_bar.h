#pragma once

#include "axes/axis_range.h"
#include "axes/plot_geometry.h"

namespace korvane {

/// Where the shown window lies in the whole record.
struct WavePosBar {
  AxisRange whole;   ///< The data and the window together, in axis units.
  PixelRect window;  ///< The part of the bar that stands for the window; it may be less than a pixel wide.
};

/// The bar for a window `shown` on `data`, both in axis units, when the bar takes up `bar`.
WavePosBar PlacePosBar(AxisRange data, AxisRange shown, const PixelRect& bar);
/// While a window rolls it fills the bar, which then stands for no more than the window.
inline WavePosBar RollingPosBar(AxisRange shown, const PixelRect& bar) { return {shown, bar}; }
/// Whether a press there catches the window. One that is a mere mark can still be caught.
bool IsOnPosBarWindow(const WavePosBar& position, int x, int y);
/// How far, in axis units, a drag along the bar moves the window.
double PosBarDragDistance(const WavePosBar& position, const PixelRect& bar, int pixels);

}  // namespace korvane
