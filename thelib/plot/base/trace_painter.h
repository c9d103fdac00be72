#pragma once

#include <vector>

#include "plot/axes/value_axis.h"
#include "plot/drawing/trace_raster.h"
#include "wavefile/tracks/plot_points.h"

namespace korvane {

/// Bits; a plot may draw in both styles at once.
enum DrawStyle : unsigned { kDrawSamplePoints = 1, kDrawVectors = 2 };

/// Turns what the wave store hands out into pixels. It keeps its buffers, so a repaint allocates none.
class TracePainter {
 public:
  /// An empty envelope for the store to fill, and for DrawEnvelope to draw then.
  plotpoints& Request(int columns, AxisRange x_range, bool logarithmic_x, const basicaxis_value& axis);
  /// The axis' range spans `height` logical pixels.
  void DrawEnvelope(const PixelWindow& window, int height, const basicaxis_value& axis, unsigned style);

  /// The same for an X-Y trace, which is always drawn as dots.
  plot2dpoints& RequestPairs(AxisRange x_range, const basicaxis_value& axis);
  void DrawPairs(const PixelWindow& window, QSize size, const QColor& color, unsigned style) const;

 private:
  plotpoints envelope_;
  plot2dpoints pairs_;
  std::vector<TraceColumn> columns_;
  TraceRaster raster_;
};

}  // namespace korvane
