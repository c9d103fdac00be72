#pragma once

#include "plot/kinds/math_time_plot.h"

namespace korvane {

/// The correlation against the lag.
class ProfessionalCorrelationPlot : public ProfessionalMathTimePlot {
  Q_OBJECT

 public:
  explicit ProfessionalCorrelationPlot(PlotClrMng& color_mng, QWidget* parent = nullptr,
                                       const PlotOptions& options = {})
      : ProfessionalMathTimePlot(color_mng, parent, options, {.title_row = false, .pos_bar = true}) {}

 protected:
  int GetMinScaleIndex() const override { return kWideScales.lowest; }
  /// A correlation has one lag more to the right of zero than to the left. The axis stays symmetric.
  std::optional<AxisRange> GetDataTimeRange() const override {
    const std::optional<AxisRange> data = ProfessionalMathTimePlot::GetDataTimeRange();
    return data ? std::optional(AxisRange{-data->span() / 2, data->span() / 2}) : std::nullopt;
  }
};

}  // namespace korvane
