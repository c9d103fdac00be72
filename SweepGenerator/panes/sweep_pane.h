#pragma once

#include "boardui/source_pane.h"
#include "platform/subscription.h"

namespace korvane::sweep {

class CSweepGeneratorView;
class CSweepGeneratorUsbProperty;
class SweepGeneratorMngCenter;

/// "Property Set": the board list, the buttons "Sweep" and "Sweep wiring diagram", and the parameters of the board in
/// use. Only the boards that can sweep are listed; a board that arrives while one is in use waits in the list.
class CSweepGeneratorPropertyCtrl : public SourcePane {
  Q_OBJECT

 public:
  CSweepGeneratorPropertyCtrl(SweepGeneratorMngCenter& hub, CSweepGeneratorView& view, QWidget* parent = nullptr);
  ~CSweepGeneratorPropertyCtrl() override;

  /// Starts a sweep, or stops the one that runs.
  void ToggleSweep();
  QAction& SweepButton() const { return *sweep_button_; }

 private:
  void OnSweepEnded(bool by_board);
  CSweepGeneratorUsbProperty* Page() const;

  SweepGeneratorMngCenter& hub_;
  QAction* sweep_button_ = nullptr;
  Subscription ends_;
};

}  // namespace korvane::sweep
