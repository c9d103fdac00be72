#pragma once

#include <array>
#include <memory>
#include <optional>
#include <random>

#include "platform/worker.h"
#include "simulator/board_model.h"
#include "simulator/firmware/block_layout.h"
#include "simulator/firmware/generator.h"
#include "simulator/firmware/surroundings.h"
#include "simulator/firmware/waveform.h"
#include "simulator/pipes.h"

namespace korvane::simulator {

/// `random` as it is after `draws` more numbers, found without drawing them.
std::minstd_rand Advanced(std::minstd_rand random, std::uint64_t draws);

/// The oscilloscope of a board. `now` is real time in seconds.
class OscilloscopePart {
 public:
  /// The generator may be null.
  OscilloscopePart(const BoardModel& model, const GeneratorPart* generator, Surroundings& surroundings, Pipes& pipes);

  void Handle(const Command& command, double now);

  /// Gives up the capture in progress.
  void Abort();

  /// When Advance() next has work to do.
  std::optional<double> Due() const;
  void Advance(double now);

  /// The time that the signals have reached.
  double Clock(double now) const { return surroundings_.pace == Pace::kRealTime ? now : clock_; }

  OscilloscopeState State() const;

 private:
  enum class Phase { kIdle, kSearching, kAskedToWait, kSampling };

  void Arm(const Command& command, double now);
  void Switch(const Command& command, bool on);
  void SetUpChannel(const Command& command);
  void SetUpTrigger(const Command& command);
  void Search(double now);
  /// The signals are sampled from `start + signal_delay` on.
  void SampleFrom(double start, double now, double signal_delay = 0);
  void SendCapture(double now);
  void SampleChannels(const std::array<Converter, 2>& converters, std::size_t first_place);
  void SendCounterEvent();
  void SendTriggerReport(std::size_t position, const Converter& converter);
  Signal InputAt(int channel, double time) const;
  bool Untriggered() const;
  int TriggerChannel() const;

  const BoardModel& board_;
  const OscilloscopeModel& model_;
  const GeneratorPart* generator_;
  Surroundings& surroundings_;
  Pipes& pipes_;
  OscilloscopeState state_;

  Phase phase_ = Phase::kIdle;
  double due_ = 0;
  double clock_ = 0;
  double capture_start_ = 0;
  std::size_t pairs_ = 0;
  std::size_t pairs_before_trigger_ = 0;
  bool forced_ = false;
  std::array<Waveform, 2> waveforms_;
  Codes codes_;
  std::minstd_rand random_;
  /// Samples the second channel; started with the first capture.
  std::unique_ptr<Worker> second_channel_;
};

}  // namespace korvane::simulator
