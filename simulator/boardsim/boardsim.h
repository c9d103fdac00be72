#pragma once

namespace korvane::simulator {

/// The program `boardsim`. Returns the exit status of the command that it ran, or 2 when it could not run it.
int RunBoardsim(int argc, char** argv);

}  // namespace korvane::simulator
