#pragma once

#include <QPoint>
#include <memory>

#include "axes/value_scale.h"
#include "plot/controls/plot_button.h"
#include "plot/controls/plot_combo_box.h"
#include "plot/drawing/plot_fonts.h"
#include "plot/value_format.h"

namespace korvane {

/// The "Adjust" and "Reset" buttons of an axis or of the position bar. They go on reading the plot's fonts.
class AxisButtons {
 public:
  AxisButtons(const PlotFonts& fonts, QWidget* plot);

  CProPlotButton& adjust() const { return *adjust_; }
  CProPlotButton& reset() const { return *reset_; }
  void SetColors(const ControlColors& colors);
  /// Empty rectangles hide them.
  void Place(const QRect& adjust, const QRect& reset);

 private:
  const PlotFonts& fonts_;
  std::unique_ptr<CProPlotButton> adjust_;
  std::unique_ptr<CProPlotButton> reset_;
};

/// The scale list of an axis, with the two buttons side by side below it.
class AxisControls {
 public:
  AxisControls(const PlotFonts& fonts, QWidget* plot);

  CProPlotComboBox& list() const { return *list_; }
  CProPlotButton& adjust() const { return buttons_.adjust(); }
  CProPlotButton& reset() const { return buttons_.reset(); }
  /// What the three cover together.
  QRect geometry() const { return list_->geometry() | reset().geometry(); }

  void SetColors(const ControlColors& colors);
  void Place(QPoint top_left, int width);
  /// Lists the offered steps, finest first, and selects the present one.
  void ShowScale(const ValueScale& scale, PlotUnitType unit);

 private:
  const PlotFonts& fonts_;
  std::unique_ptr<CProPlotComboBox> list_;
  AxisButtons buttons_;
};

}  // namespace korvane
