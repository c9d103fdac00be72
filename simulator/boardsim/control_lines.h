#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "simulator/board.h"

namespace korvane::simulator {

/// Does what a line of boardsim's control pipe says to one of the boards, which count from 1. Returns why it cannot,
/// or nothing. The lines are listed in docs/simulator.md.
std::string ObeyControlLine(const std::vector<Board*>& boards, std::string_view line);

}  // namespace korvane::simulator
