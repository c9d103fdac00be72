#pragma once

#include "simulator/board_model.h"
#include "simulator/firmware/surroundings.h"
#include "simulator/pipes.h"

namespace korvane::simulator {

/// The logic analyser of a USB board: after command 2 it streams exactly count x width / 8 bytes of raw samples,
/// little-endian, bit k for channel k, of `Surroundings::logic_pattern`. `now` is real time in seconds.
class LogicPart {
 public:
  LogicPart(const BoardModel& model, Surroundings& surroundings, Pipes& pipes);

  /// Obeys the command and replies.
  void Handle(const Command& command, double now);

  LogicState State() const { return state_; }

 private:
  void Stream(std::uint32_t count, double now);

  const BoardModel& board_;
  Surroundings& surroundings_;
  Pipes& pipes_;
  LogicState state_;
};

/// The pattern's sample n.
std::uint16_t LogicSample(const LogicPattern& pattern, int width, std::uint64_t n);

}  // namespace korvane::simulator
