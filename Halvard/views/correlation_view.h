#pragma once

#include "Halvard/views/basic_view.h"
#include "scope/views/correlation_model.h"
#include "scopeui/plots/correlation_plot.h"

namespace korvane::halvard {

/// The "Correlation" window: two sources against the lag between them, or one against itself.
class CSbqCorrelationView : public CSbqBasicView {
  Q_OBJECT

 public:
  explicit CSbqCorrelationView(const ViewContext& context);

  ViewPaneInfo GetPaneInfo() const override {
    return {.kind = ViewKind::kCorrelation, .filters = filters(), .correlation = settings_};
  }

  // A source is CH1, CH2 or Math.
  void SetSourceA(WaveTrace source);
  void SetSourceB(WaveTrace source);
  /// A power of two.
  void SetLength(std::size_t length);

 private:
  void UpdateRequests() override;

  CorrelationSettings settings_;
  CorrelationModel model_;
  ProfessionalCorrelationPlot plot_;
};

}  // namespace korvane::halvard
