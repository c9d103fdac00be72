#pragma once

#include <QColor>

#include "axes/time_window.h"
#include "plot/axes/pixels.h"

namespace korvane {

/// The horizontal axis of a plot, whatever its unit: the shown window and the pixel columns that it covers.
/// Whoever changes the window tells the plot with ClrMngPlot::UpdateTimeCursorPixels.
class basictimeaxis {
 public:
  explicit basictimeaxis(const TimeWindow& window) : window_(window) {}
  virtual ~basictimeaxis() = default;

  TimeWindow& window() { return window_; }
  const TimeWindow& window() const { return window_; }

  TimeAxisType GetUnitType() const { return window_.type; }
  void SetUnitType(TimeAxisType type) { window_.type = type; }
  double GetStart() const { return window_.start; }
  double GetEnd() const { return window_.GetEnd(); }
  double GetSpan() const { return window_.span; }
  double GetPerDivision() const { return window_.GetPerDivision(); }
  AxisRange GetRange() const { return window_.GetRange(); }
  void Shift(double delta) { window_.start += delta; }

  /// The strip below the plot area: from the axis' first to its last column, and down to the bottom of the widget.
  const PixelRect& strip() const { return strip_; }
  void SetStrip(const PixelRect& strip) { strip_ = strip; }

  /// Exact, for drawing.
  double ValueToX(double value) const { return strip_.left + (value - GetStart()) * strip_.width() / GetSpan(); }
  int ValueToColumn(double value) const { return ToPixel(ValueToX(value)); }
  double ColumnToValue(int column) const { return GetStart() + PixelsToValue(column - strip_.left); }
  /// A horizontal distance as a difference of values.
  double PixelsToValue(int pixels) const { return GetSpan() * pixels / strip_.width(); }

  const QColor& color() const { return color_; }
  void SetColor(const QColor& color) { color_ = color; }

 private:
  TimeWindow window_;
  PixelRect strip_{0, 0, 1, 1};
  QColor color_;
};

}  // namespace korvane
