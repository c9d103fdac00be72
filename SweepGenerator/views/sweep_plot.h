#pragma once

#include <cstdint>

#include "scopeui/plots/spectrum_plot.h"

namespace korvane::sweep {

/// Gain and phase over a linear or logarithmic frequency axis. A tag in the bottom right corner shows the latest point;
/// the cursors read frequencies only, and do not follow a trace.
class ProfessionalSweepLogPlot : public ProfessionalSpectrumLogPlot {
  Q_OBJECT

 public:
  explicit ProfessionalSweepLogPlot(PlotClrMng& color_mng, QWidget* parent = nullptr);

  /// The frequency is cut to whole Hz; the gain is the plain ratio CH2 / CH1, also while the trace shows decibels.
  void SetPointTag(std::uint32_t frequency_hz, double gain);
  /// " 0Hz/0.000 " before the first point.
  QString PointTagText() const;

  bool HasTrackCursors() const override { return false; }

 protected:
  bool ShowsTrackValues() const override { return false; }
  int CountTableRows() const override { return 0; }
  /// A sweep seldom starts or ends on a tick, so the axis also names its ends.
  void DrawGrid(QPainter& painter) override;
  void DrawOverlay(QPainter& painter) override;
  /// The tag's face.
  QRegion OverlayZone() const override { return TagFace(); }

 private:
  QFont TagFont() const;
  QRect TagFace() const;

  std::uint32_t tag_hz_ = 0;
  double tag_gain_ = 0;
};

}  // namespace korvane::sweep
