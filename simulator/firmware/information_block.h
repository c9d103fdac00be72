#pragma once

#include "simulator/board_model.h"
#include "simulator/board_state.h"

namespace korvane::simulator {

/// What a board says about itself, in the form that its product and protocol version call for.
Bytes InformationBlock(const BoardModel& model);

}  // namespace korvane::simulator
