#pragma once

#include "Pellan/views/zero_pole_track.h"
#include "plot/kinds/step_plot.h"

namespace korvane::pellan {

/// The z-plane: the unit circle, circles for zeros and crosses for poles. Both axes are equally long on the screen.
class ProfessionalZeroPole2DPlot : public ProfessionalStepPlot {
  Q_OBJECT

 public:
  explicit ProfessionalZeroPole2DPlot(PlotClrMng& color_mng, QWidget* parent = nullptr);

  /// Centres every axis on 0, all with the finest step that reaches `reach` either way.
  void ShowSquare(double reach);

  bool HasTrackCursors() const override { return false; }
  bool CanSelectArea() const override { return false; }
  void DrawTraces(PlotCanvas& canvas) override;

 protected:
  bool ShowsTrackValues() const override { return false; }
  // The circle and the marks are drawn with the painter, all over the plot area.
  QRegion PainterZone() const override { return QRect({0, 0}, client_size()); }
  void PlaceExtraControls() override;
  void DrawGrid(QPainter& painter) override;

 private:
  /// The centre of the pixel that shows a point of the plane.
  QPointF ToScreen(const basicaxis_value& axis, double x, double y) const;
  void DrawUnitCircle(QPainter& painter, const basicaxis_value& axis) const;
  void DrawMarks(QPainter& painter, const basicaxis_value& axis) const;
};

}  // namespace korvane::pellan
