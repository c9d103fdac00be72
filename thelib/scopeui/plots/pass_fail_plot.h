#pragma once

#include <vector>

#include "scope/passfail/mask.h"
#include "scopeui/plots/dso_plot.h"

namespace korvane {

class SbqPassFailInfo;

/// The oscilloscope plot with a pass/fail mask. Frames are tested on the calculation thread, from Geometry().
/// After showing or hiding the mask, call update().
class ProfessionalPassFailDsoPlot : public ProfessionalDsoPlot {
  Q_OBJECT

 public:
  /// `test` outlives the plot.
  ProfessionalPassFailDsoPlot(PlotClrMng& color_mng, const DsoReadouts& readouts, SbqPassFailInfo& test,
                              QWidget* parent = nullptr, const PlotOptions& options = {});

  /// False when none of the mask channel's trace is in view.
  bool CreateMask() override;

 protected:
  void Arrange() override;
  void PrepareFrame() override;
  void FillBackground(QPainter& painter, const QColor& color) override;

 private:
  SbqPassFailInfo& test_;
  /// What the backdrop shows; nothing while the mask is hidden.
  std::optional<std::vector<MaskPoint>> drawn_mask_;
};

}  // namespace korvane
