#pragma once

#include "plot/professional/professional_plot.h"

namespace korvane {

/// A plot whose horizontal axis is stepped like a value axis, with a scale list and buttons of its own.
class ProfessionalStepPlot : public ProfessionalPlot {
  Q_OBJECT

 public:
  /// Ten divisions of 2 about zero.
  static constexpr AxisRange kDefaultRange{-10, 10};

  explicit ProfessionalStepPlot(PlotClrMng& color_mng, AxisRange range = kDefaultRange, QWidget* parent = nullptr,
                                const PlotOptions& options = {});

  professionalsteptimeaxis& step_axis() const { return static_cast<professionalsteptimeaxis&>(time_axis()); }
  const AxisControls& step_controls() const { return controls_; }

 protected:
  /// The window is not tied to the data.
  void UpdatePosBar(std::optional<AxisRange> /*fallback*/) override {}
  void PlaceExtraControls() override;
  void OnColorsChanged() override;

  /// The ticks and values under the horizontal axis, for plots that replace the grid. The length is in font heights.
  void DrawRuler(QPainter& painter, double minor_tick_length = kMinorTickLength) const;

 private:
  void SyncScaleList();

  AxisControls controls_;
};

}  // namespace korvane
