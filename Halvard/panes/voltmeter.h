#pragma once

#include <array>

#include "panes/voltage_pane.h"
#include "platform/subscription.h"

namespace korvane {
class SbqCalCenterMng;
}

namespace korvane::halvard {

/// The floating voltmeter: the RMS values of both channels, unfiltered. It follows them also while it is hidden.
class CSbqVoltageInfoBar : public CVoltageInfoBar {
  Q_OBJECT

 public:
  CSbqVoltageInfoBar(SbqCalCenterMng& calculation, QWidget* main_window);

  /// Hides it, or shows it at the main window's right edge.
  void Toggle();

 protected:
  /// Keeps it on the screen, which may be smaller than the one on which its place was saved.
  void showEvent(QShowEvent* event) override;
  /// Raises it with the main window.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();
  // A place saved on a larger screen, or beside a main window near the edge, may lie beyond this screen.
  void KeepOnScreen();

  std::array<Subscription, 2> results_;
};

}  // namespace korvane::halvard
