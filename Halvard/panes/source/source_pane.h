#pragma once

#include "boardui/source_pane.h"
#include "panes/ui_thread.h"
#include "platform/subscription.h"

namespace korvane::halvard {

class CSbqAbstProperty;
class SbqMngCenter;

/// "Properties Set": where the user picks the source of the samples (demo, serial port or a board) and sets it up.
class CSbqPropertyCtrl : public SourcePane {
  Q_OBJECT

 public:
  explicit CSbqPropertyCtrl(SbqMngCenter& hub, QWidget* parent = nullptr);

 private:
  void BuildToolBar();
  std::unique_ptr<CAbstProperty> MakeSet(const QString& entry);
  CSbqAbstProperty& SourceSet() const;

  SbqMngCenter& hub_;
  CoalescedCall refresh_;
  Subscription settings_changes_;
};

}  // namespace korvane::halvard
