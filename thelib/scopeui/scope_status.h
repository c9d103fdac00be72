#pragma once

#include "boardui/board_status.h"
#include "platform/subscription.h"

namespace korvane {

class SbqBasicMngCenter;

/// The board status of an oscilloscope edition, for its main window's status pane: a board with an oscilloscope
/// counts as connected, and the board in use is that of the hub's source. `source_changes` keeps the status told of
/// the hub's changes of source; the window keeps it as long as the status.
struct ScopeBoardStatus {
  BoardStatus* status;
  Subscription source_changes;
};
ScopeBoardStatus MakeScopeBoardStatus(UsbBrasko& devices, SbqBasicMngCenter& hub);

}  // namespace korvane
