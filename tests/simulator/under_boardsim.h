#pragma once

#include <string>
#include <string_view>

namespace korvane::simulator {

/// Runs the current test again in a process under `boardsim <options>` and adopts its verdict. A test begins with
///
///     if (RanUnderBoardsim("--board Vask2")) return;
///
/// and goes on only in that process, where the answer is false.
bool RanUnderBoardsim(const std::string& options);

/// Gives the surrounding boardsim an order, such as "unplug 1".
void TellBoardsim(std::string_view order);

}  // namespace korvane::simulator
