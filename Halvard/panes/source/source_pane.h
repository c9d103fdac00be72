#pragma once

#include <QTimer>

#include "panes/property_pane.h"
#include "panes/ui_thread.h"
#include "platform/subscription.h"

namespace korvane::halvard {

class CSbqAbstProperty;
class SbqMngCenter;

/// "Properties Set": where the user picks the source of the samples (demo, serial port or a board) and sets it up.
class CSbqPropertyCtrl : public CAbsPropertyCtrl {
  Q_OBJECT

 public:
  explicit CSbqPropertyCtrl(SbqMngCenter& hub, QWidget* parent = nullptr);

 private:
  void BuildToolBar();
  bool OpenSource(const QString& entry);
  CSbqAbstProperty& SourceSet() const;
  void UpdateButtons();

  SbqMngCenter& hub_;
  QAction* auto_ = nullptr;
  QAction* pause_ = nullptr;
  QTimer pause_watch_;  // a board also pauses by itself, and from the keyboard
  CoalescedCall refresh_;
  Subscription settings_changes_;
};

}  // namespace korvane::halvard
