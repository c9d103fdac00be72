#pragma once

#include <array>
#include <optional>

#include "simulator/board_state.h"

namespace korvane::simulator {

enum class Pace {
  kInstant,   ///< A capture is over at once, and the board's clock jumps by its length.
  kRealTime,  ///< A second of samples takes a second.
};

/// What the firmware does not decide, and a power cycle does not change.
struct Surroundings {
  Pace pace = Pace::kInstant;
  std::array<std::optional<Signal>, 2> inputs;
  /// What lies between the generator's output and CH2 when nothing is wired there.
  Response generator_to_ch2{.filter = Filter::kLowPass, .corner_hz = 10'000};
  StreamPace stream_pace = StreamPace::kInstant;
  double burst_seconds = 0.25;
  LogicPattern logic_pattern;
  Faults faults;
};

/// Whether a counted fault happens now.
inline bool Strikes(int& count) {
  if (count <= 0) return false;
  --count;
  return true;
}

}  // namespace korvane::simulator
