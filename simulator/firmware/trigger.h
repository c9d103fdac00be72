#pragma once

#include <optional>

#include "simulator/board_state.h"
#include "simulator/firmware/waveform.h"

namespace korvane::simulator {

/// The first moment from `earliest` on at which the waveform meets the trigger's style, in seconds; nothing when it
/// never does. A pulse triggers at its end.
std::optional<double> NextTrigger(const Waveform& waveform, const TriggerState& trigger, double earliest);

}  // namespace korvane::simulator
