#pragma once

#include <QScrollArea>
#include <span>
#include <string>

#include "plot/kinds/window_plot.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::window {

/// One of the view's two plots, with the store that it draws from. It is outlined while it has the focus.
///
/// Every curve brings a value axis of its own. Once those would crowd out the curves, the plot scrolls sideways.
class PlotPanel : public QScrollArea {
  Q_OBJECT

 public:
  /// `x_range` is shown until a curve is added. Each curve's axis starts with `value_range`.
  PlotPanel(PlotClrMng& colors, const QString& x_label, AxisRange x_range, PlotUnitType unit, AxisRange value_range);
  ~PlotPanel() override;

  ProfessionalWindowPlot& plot() const { return *plot_; }

  /// Spreads the values from 0 to one step short of `x_span`, and shows that whole range.
  void AddCurve(const std::string& name, const QColor& color, std::span<const double> values, double x_span);
  void RemoveCurve(const std::string& name);

 protected:
  bool event(QEvent* event) override;

 private:
  void MakeRoomForAxes();

  const PlotUnitType unit_;
  const AxisRange value_range_;
  WaveMng store_;
  ProfessionalWindowPlot* plot_;
};

}  // namespace korvane::window
