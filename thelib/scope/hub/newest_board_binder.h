#pragma once

#include "device/board/board_binder.h"

namespace korvane {

class SbqBasicMngCenter;

/// Makes the hub use the newest oscilloscope board that is ready, for a program without a choice of board: each board
/// that becomes ready replaces the one before, boards without an oscilloscope are ignored, and only the loss of the
/// board in use leaves the hub without one. A panel hears of each change from `SbqBasicMngCenter::OnSourceChanged`.
/// For the UI thread.
class NewestBoardBinder {
 public:
  NewestBoardBinder(SbqBasicMngCenter& hub, const BoardBinder::Post& post);

 private:
  BoardBinder binder_;
};

}  // namespace korvane
