#pragma once

#include "Halvard/views/basic_view.h"
#include "scope/views/lissajous_model.h"
#include "scopeui/plots/lissajous_plot.h"

namespace korvane::halvard {

/// The "Lissajous" window: CH2 against CH1.
class CSbqLisaruView : public CSbqBasicView {
  Q_OBJECT

 public:
  explicit CSbqLisaruView(const ViewContext& context);

  ViewPaneInfo GetPaneInfo() const override {
    return {.kind = ViewKind::kLissajous, .pair_limit = model_.GetPairLimit()};
  }

  /// The most pairs drawn, from the next frame on.
  void SetPairLimit(std::size_t pairs) { model_.SetPairLimit(pairs); }

 private:
  void ShowReadouts() override;

  LissajousModel model_;
  ProfessionalLisaruPlot plot_;
};

}  // namespace korvane::halvard
