#pragma once

#include "plot/professional/professional_plot.h"

namespace korvane {

/// The horizontal axis with which a ProfessionalMathTimePlot starts.
struct RecordAxisSetup {
  double start = 0;
  double span = 1e11;
  ScaleIndexRange offered{0, 63};
};

/// A plot whose horizontal axis is a free window, tied to no trigger.
class ProfessionalMathTimePlot : public ProfessionalPlot {
  Q_OBJECT

 public:
  explicit ProfessionalMathTimePlot(PlotClrMng& color_mng, QWidget* parent = nullptr, const PlotOptions& options = {},
                                    const LayoutSettings& layout = {.title_row = false},
                                    const RecordAxisSetup& axis = {})
      : ProfessionalPlot(color_mng, std::make_unique<professionalrecordtimeaxis>(axis.start, axis.span, axis.offered),
                         layout, parent, options) {}

 protected:
  /// 0.001 to 100 a division, for the plots that need more than volts do.
  static constexpr ScaleIndexRange kWideScales{21, 36};
};

}  // namespace korvane
