#include "Halvard/views/lissajous_view.h"

#include "Halvard/app/manager_hub.h"

namespace korvane::halvard {

CSbqLisaruView::CSbqLisaruView(const ViewContext& context)
    : CSbqBasicView(context, tr("Lissajous"), "view_lissajous"),
      model_(hub().calculation(), RefreshRequest()),
      plot_(context.colors, this) {
  Attach(model_, plot_);
  const std::string name(WaveMng::kLisrTrackName);
  plot_.AddTrace(context.colors.GetTraceColor(name), PlotUnitType::kVolts, name, tr("Lissajous"));
}

void CSbqLisaruView::ShowReadouts() {
  const XyFrequencies frequencies = model_.GetFrequencies();
  plot_.SetFrequencies(frequencies.x_hz, frequencies.y_hz);
}

}  // namespace korvane::halvard
