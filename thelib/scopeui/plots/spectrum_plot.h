#pragma once

#include "plot/kinds/math_time_plot.h"

namespace korvane {

/// Spectra over a linear or logarithmic frequency axis, with a table of harmonics and distortion figures.
class ProfessionalSpectrumLogPlot : public ProfessionalMathTimePlot {
  Q_OBJECT

 public:
  explicit ProfessionalSpectrumLogPlot(PlotClrMng& color_mng, QWidget* parent = nullptr,
                                       const PlotOptions& options = {});

  bool CanSelectArea() const override { return false; }

 protected:
  int GetMinScaleIndex() const override { return kWideScales.lowest; }
  int GetMaxScaleIndex() const override { return kWideScales.highest; }
  int CountTableRows() const override;
  void DrawOverlay(QPainter& painter) override;
  /// The overlay is the table alone.
  QRegion OverlayZone() const override { return {}; }
};

}  // namespace korvane
