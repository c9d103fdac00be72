#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "simulator/board.h"
#include "tests/support/qt/random_user.h"
#include "tests/support/wait.h"

namespace korvane::test {

/// Now and then the user pulls the board's cable or plugs it back in, and at other times plugs in one that is out.
inline void AddLooseCable(RandomUser& user, simulator::Board& board) {
  user.AddMishap([&board] { board.IsPlugged() ? board.Unplug() : board.Plug(); });
  user.AddMishap([&board] { board.Plug(); });
}

/// The board with its cable whole again, and in.
inline void MendCable(simulator::Board& board) {
  board.ChangeFaults([](simulator::Faults& faults) { faults = {}; });
  board.Plug();
}

/// Runs the user for `steps`, quits the program with a dialog or menu open, and ends it once its main window is gone.
template <typename Program>
void RunAndQuitWithADialogOpen(RandomUser& user, int steps, std::optional<Program>& program) {
  user.RunAndQuit(steps, [&] { program->Frame().CloseWithDialogs(); });
  ASSERT_TRUE(WaitFor([&] { return !program->Frame().isVisible(); }));
  program.reset();
}

}  // namespace korvane::test
