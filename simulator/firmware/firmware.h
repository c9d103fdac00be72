#pragma once

#include <optional>
#include <span>

#include "simulator/firmware/generator.h"
#include "simulator/firmware/logic.h"
#include "simulator/firmware/oscilloscope.h"
#include "simulator/firmware/recorder.h"

namespace korvane::simulator {

/// A board's behaviour from power-up on: packets in, replies and samples into the pipes. It has no thread and no
/// clock of its own; `now` is real time in seconds.
class Firmware {
 public:
  Firmware(const BoardModel& model, Surroundings& surroundings, Pipes& pipes);
  Firmware(const Firmware&) = delete;

  /// Returns the command that the packet was, unless it belonged to the identification or made no sense.
  std::optional<Command> Receive(std::span<const std::uint8_t> packet, double now);

  /// The length of the packet that begins these bytes of a serial line; 0 while it is incomplete.
  std::size_t PacketLength(std::span<const std::uint8_t> bytes) const;

  /// The host has let go: a capture ends and the next host has to identify, but the generator runs on.
  void Disconnect();

  bool IsIdentified() const { return expected_ == Expected::kCommand; }

  /// When Advance() next has work to do.
  std::optional<double> Due() const { return oscilloscope_ ? oscilloscope_->Due() : std::nullopt; }
  void Advance(double now);

  OscilloscopeState Oscilloscope() const { return oscilloscope_ ? oscilloscope_->State() : OscilloscopeState(); }
  GeneratorState Generator() const { return generator_ ? generator_->state() : GeneratorState(); }
  RecorderState Recorder() const { return recorder_ ? recorder_->State() : RecorderState(); }
  LogicState Logic() const { return logic_ ? logic_->State() : LogicState(); }

 private:
  enum class Expected { kPattern, kChallenge, kAnswer, kAcknowledgement, kCommand };

  void Echo();
  void SendHandshake(Bytes reply);
  void SendInformationBlock();
  void Obey(const Command& command, double now);

  const BoardModel& model_;
  Faults& faults_;
  Pipes& pipes_;
  Bytes information_block_;
  Expected expected_ = Expected::kPattern;
  std::optional<GeneratorPart> generator_;
  std::optional<OscilloscopePart> oscilloscope_;
  std::optional<RecorderPart> recorder_;
  std::optional<LogicPart> logic_;
};

}  // namespace korvane::simulator
