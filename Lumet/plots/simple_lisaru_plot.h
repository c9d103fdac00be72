#pragma once

#include "Lumet/plots/simple_plot.h"
#include "scope/views/lissajous_model.h"

namespace korvane::lumet {

/// Channel 1 across in volts against channel 2 upwards, drawn as dots, with the "M" marker at X = 0 that drags the
/// figure sideways.
class SimpleLisaruPlot : public SimplePlot {
  Q_OBJECT

 public:
  /// `figures` belongs to the view and outlives the plot.
  SimpleLisaruPlot(PlotClrMng& color_mng, const XyFrequencies& figures, QWidget* parent = nullptr);

  /// The first X step at or above `per_division`, keeping the middle.
  void SetXScaleFor(double per_division);
  /// The same step choice, the window starting at `left`.
  void SetXScaleFrom(double left, double per_division);
  QStringList XBoxLines() const;
  QStringList YBoxLines() const;

  bool HasTrackCursors() const override { return false; }
  unsigned GetDrawStyleMask() const override { return kDrawSamplePoints; }
  void DrawTraces(PlotCanvas& canvas) override;

 protected:
  int GetMinScaleIndex() const override { return 24; }
  int GetMaxScaleIndex() const override { return 43; }
  bool ShowsTrackValues() const override { return false; }
  std::optional<AxisRange> GetDataTimeRange() const override { return std::nullopt; }
  void DrawInfo(QPainter& painter) override;
  void DrawOverlay(QPainter& painter) override;
  std::optional<QCursor> PointerAt(QPoint point) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const XyFrequencies& figures_;
  QRect marker_;
  std::optional<QPoint> marker_drag_;
};

}  // namespace korvane::lumet
