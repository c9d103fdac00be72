#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "simulator/board_model.h"
#include "simulator/board_state.h"
#include "simulator/firmware/converter.h"

namespace korvane::simulator {

/// The codes of both channels, equally many, in the order of the board's memory.
using Codes = std::array<std::vector<std::uint16_t>, 2>;

bool IsRing(Layout layout);

/// The sample block of one capture.
Bytes LayOut(Layout layout, bool rolling, const Codes& codes, const std::array<Converter, 2>& converters);

}  // namespace korvane::simulator
