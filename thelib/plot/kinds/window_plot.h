#pragma once

#include <vector>

#include "plot/kinds/math_time_plot.h"

namespace korvane {

/// Computed curves, such as a filter's responses or a window function, over a captioned horizontal axis. It has no
/// position bar and sends no change notices.
class ProfessionalWindowPlot : public ProfessionalMathTimePlot {
  Q_OBJECT

 public:
  ProfessionalWindowPlot(PlotClrMng& color_mng, TimeAxisType x_unit, const QString& x_label, QWidget* parent = nullptr);

  /// Where the caption is drawn: centred, or beside the tick label that would cover it there, or in the
  /// title row when the labels leave no room for it.
  QRect XLabelRect() const;

 protected:
  int GetMinScaleIndex() const override { return kWideScales.lowest; }
  int GetMaxScaleIndex() const override { return kWideScales.highest; }
  /// 0.01, whatever the data.
  double GetMinTimeStep() const override;
  void DrawGrid(QPainter& painter) override;
  void DrawOverlay(QPainter& painter) override;

 private:
  QFont XLabelFont() const;
};

}  // namespace korvane
