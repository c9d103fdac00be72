#pragma once

#include <optional>

#include "simulator/board_model.h"
#include "simulator/board_state.h"

namespace korvane::simulator {

/// The signal generator of a board. Times are seconds on the board's clock.
class GeneratorPart {
 public:
  explicit GeneratorPart(const BoardModel& model);

  /// Obeys the command and returns the reply.
  Bytes Handle(const Command& command, double time);

  /// Nothing while it is stopped.
  std::optional<Signal> OutputAt(double time) const;

  const GeneratorState& state() const { return state_; }

 private:
  double Hertz(std::uint32_t word) const { return word / steps_per_hertz_; }

  GeneratorModel model_;
  double steps_per_hertz_;
  GeneratorState state_;
  double started_ = 0;
};

}  // namespace korvane::simulator
