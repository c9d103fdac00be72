#pragma once

#include <QPainter>

#include "plot/axes/value_axis.h"
#include "plot/controls/axis_controls.h"
#include "plot/professional/plot_layout.h"

namespace korvane {

/// The length of a main and of a minor tick on any axis, in font heights.
inline constexpr double kTickLength = 0.3125;
inline constexpr double kMinorTickLength = 0.125;
inline constexpr int kMinorTicksPerDivision = 5;

/// A value axis with a label column beside the plot area, and a scale list and two buttons under that.
class professionalaxis : public basicaxis_value {
 public:
  static constexpr double kLabelPoints = 10;

  /// The axis goes on reading `fonts`, which are the plot's.
  professionalaxis(TraceInfo trace, const ValueScale& scale, const PlotFonts& fonts, QWidget* plot);

  const LabelColumn& column() const { return column_; }
  AxisControls& controls() { return controls_; }
  const AxisControls& controls() const { return controls_; }

  /// Also takes the column's rows as the axis' own.
  void Place(const LabelColumn& column);
  void SyncScaleCombo() override { controls_.ShowScale(scale(), trace().unit); }

  /// The panel with the alias above it, the ticks, the zero marker and the values.
  void Draw(QPainter& painter, const QColor& panel_color) const;

 private:
  /// +1 when the labels lie right of the axis line, else -1.
  int outwards() const { return column_.side == Side::kLeft ? -1 : 1; }
  double pixels_per_division() const { return static_cast<double>(GetPixelHeight()) / scale().divisions; }
  void DrawTicks(QPainter& painter) const;
  /// Returns what the values cover.
  QRegion DrawValues(QPainter& painter) const;
  void DrawZeroMarker(QPainter& painter, const QRegion& values) const;

  const PlotFonts& fonts_;
  LabelColumn column_;
  AxisControls controls_;
};

}  // namespace korvane
