#include "Halvard/panes/voltmeter.h"

#include <QEvent>
#include <QScreen>
#include <algorithm>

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
  // Restored as it was, it is shown before the main window, and a window manager may then put it beneath.
  main_window->installEventFilter(this);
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
  KeepOnScreen();
}

void CSbqVoltageInfoBar::showEvent(QShowEvent* event) {
  CVoltageInfoBar::showEvent(event);
  KeepOnScreen();
}

void CSbqVoltageInfoBar::KeepOnScreen() {
  if (!isFloating()) return;
  const QRect screen = this->screen()->availableGeometry();
  const QRect frame = frameGeometry();
  const int x = std::clamp(frame.left(), screen.left(), std::max(screen.left(), screen.right() - frame.width() + 1));
  const int y = std::clamp(frame.top(), screen.top(), std::max(screen.top(), screen.bottom() - frame.height() + 1));
  if (x != frame.left() || y != frame.top()) move(x, y);
}

bool CSbqVoltageInfoBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowActivate && isFloating() && isVisible()) raise();
  return CVoltageInfoBar::eventFilter(watched, event);
}

}  // namespace korvane::halvard
