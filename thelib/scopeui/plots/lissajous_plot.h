#pragma once

#include "plot/kinds/step_plot.h"

namespace korvane {

/// One channel against the other, as dots. Its trace is named "Lisr".
class ProfessionalLisaruPlot : public ProfessionalStepPlot {
  Q_OBJECT

 public:
  explicit ProfessionalLisaruPlot(PlotClrMng& color_mng, QWidget* parent = nullptr, const PlotOptions& options = {});

  /// For the read-out of their ratio.
  void SetFrequencies(double x_hz, double y_hz);
  QString GetRatioText() const { return FormatFrequencyRatio(x_frequency_hz_, y_frequency_hz_); }

  unsigned GetDrawStyleMask() const override { return kDrawSamplePoints; }
  bool HasTrackCursors() const override { return false; }
  bool CanSelectArea() const override { return false; }
  void DrawTraces(PlotCanvas& canvas) override { DrawXYTraces(canvas, area().rect, time_axis().GetRange()); }

 protected:
  bool ShowsTrackValues() const override { return false; }
  void DrawGrid(QPainter& painter) override;
  void DrawOverlay(QPainter& painter) override;
  /// The ratio read-out.
  QRect OverlayAboveArea() const override;
  QRegion OverlayZone() const override;

 private:
  QFont RatioFont() const { return FitFont(fonts().Points(kTextPoints), GetRatioText(), area().rect.width()); }

  double x_frequency_hz_ = 0;
  double y_frequency_hz_ = 0;
};

}  // namespace korvane
