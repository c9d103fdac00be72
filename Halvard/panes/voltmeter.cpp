#include "Halvard/panes/voltmeter.h"

#include "dsp/pipeline/calculation_manager.h"

namespace korvane::halvard {

CSbqVoltageInfoBar::CSbqVoltageInfoBar(SbqCalCenterMng& calculation, QWidget* main_window)
    : CVoltageInfoBar(tr("Voltmeter"), main_window) {
  setObjectName("Voltmeter");
  setAllowedAreas(Qt::NoDockWidgetArea);
  setFeatures(DockWidgetClosable | DockWidgetMovable);
  // The main window's list of panes shows it too.
  connect(toggleViewAction(), &QAction::triggered, this, [this](bool shown) {
    if (shown) Place();
  });
  for (const int channel : {kChannel1, kChannel2}) {
    results_.at(channel - 1) = calculation.AddFilterConsumer(
        {SourceKey::Device(channel)}, [this, channel](ResultCode code, const BoxingFilterInfo& result) {
          const SbqCalMsg& record = result.record();
          if (code != ResultCode::kResult || !record.has_samples()) return;
          SetReading(channel, record.data.rms, record.top_reached || record.bottom_reached);
        });
  }
}

void CSbqVoltageInfoBar::Toggle() {
  if (isVisible()) return hide();
  Place();
  show();
}

void CSbqVoltageInfoBar::Place() {
  constexpr QSize kSize(400, 150);
  constexpr int kTop = 300;
  setFloating(true);
  setGeometry({parentWidget()->mapToGlobal(QPoint(parentWidget()->width() - kSize.width(), kTop)), kSize});
}

}  // namespace korvane::halvard
