#pragma once

#include "boardui/source_pane.h"
#include "panes/property_set.h"
#include "platform/subscription.h"

namespace korvane::logic {

class LogicMngCenter;

/// The capture settings of the chosen board's logic part, and the tick box that runs a capture. The rows follow the
/// hub's source, which may change while a capture runs.
class CLogicUsbProperty : public GridPropertySet {
  Q_OBJECT

 public:
  explicit CLogicUsbProperty(LogicMngCenter& hub);

 private:
  void Fill();

  LogicMngCenter& hub_;
};

/// The pane "Property Set": the list of boards with a logic part at its top, and the settings of the one in use. It
/// follows boards that come and go: a board that arrives while none is shown is taken at once, and a board that goes
/// gives way to the next one.
class CLogicPropertyCtrl : public SourcePane {
  Q_OBJECT

 public:
  CLogicPropertyCtrl(LogicMngCenter& hub, UsbBrasko& devices, QWidget* parent = nullptr);
};

}  // namespace korvane::logic
