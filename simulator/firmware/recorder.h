#pragma once

#include "simulator/board_model.h"
#include "simulator/firmware/generator.h"
#include "simulator/firmware/surroundings.h"
#include "simulator/pipes.h"

namespace korvane::simulator {

/// The recorder of a USB board: it streams the codes of its inputs, CH1 first, one byte each, until the count is
/// reached or it is stopped. The inputs' signals are taken when the stream starts. `now` is real time in seconds.
class RecorderPart {
 public:
  /// The generator may be null.
  RecorderPart(const BoardModel& model, const GeneratorPart* generator, Surroundings& surroundings, Pipes& pipes);

  /// Obeys the command and replies.
  void Handle(const Command& command, double now);

  RecorderState State() const;

 private:
  void SetUpChannel(const Command& command);
  void Stream(std::uint32_t count, double now);

  const BoardModel& board_;
  const GeneratorPart* generator_;
  Surroundings& surroundings_;
  Pipes& pipes_;
  RecorderState state_;
};

}  // namespace korvane::simulator
