#include "simulator/firmware/generator.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "simulator/firmware/wire.h"

namespace korvane::simulator {
namespace {

constexpr double kSweepTickSeconds = 0.1;
constexpr double kDacVoltsPerCode = 3.3 / 4095;

// The output stage is trimmed so that the host's default amplitude and bias give 1 V peak around 0 V.
constexpr double kOneVoltCode = 2483;
constexpr double kNoBiasCode = 2471;
constexpr double kDecibelsPerControlVolt = 40;

Shape ShapeOf(std::uint32_t wave_code) {
  return static_cast<Shape>(std::min(std::countr_zero(wave_code), static_cast<int>(Shape::kMix)));
}

double AmplitudeVolts(std::uint32_t code) {
  return std::pow(10, (code - kOneVoltCode) * kDacVoltsPerCode * kDecibelsPerControlVolt / 20);
}

}  // namespace

GeneratorPart::GeneratorPart(const BoardModel& model)
    : model_(*model.generator), steps_per_hertz_(model.version >= kBigEndianVersion ? 10 : 1) {}

Bytes GeneratorPart::Handle(const Command& command, double time) {
  Signal& output = state_.output;
  switch (command.code) {
    case kStart:
      state_.running = true;
      state_.sweeping = command.value == 1;
      started_ = time;
      break;
    case kStop: state_.running = state_.sweeping = false; break;
    case kSetWave:
    case kSetSweepWave: output.shape = ShapeOf(command.value); break;
    case kSetFrequency: output.frequency_hz = Hertz(command.value); break;
    case kSetLowShare: output.duty = (100.0 - command.value) / 100; break;
    case kSetSweepDuty: output.duty = command.value / 100.0; break;
    case kSetSweep:
      state_.sweep = {Hertz(command.payload[0]), Hertz(command.payload[1]), Hertz(command.payload[2]),
                      command.payload[3] * kSweepTickSeconds};
      break;
    case kSetAmplitude:
      if (model_.output_stage) output.amplitude_volts = AmplitudeVolts(command.value);
      break;
    case kSetBias:
      if (model_.output_stage) output.offset_volts = (kNoBiasCode - command.value) * kDacVoltsPerCode;
      break;
    default: break;
  }
  return Reply(command, model_.replies_name_the_command);
}

std::optional<Signal> GeneratorPart::OutputAt(double time) const {
  if (!state_.running) return std::nullopt;
  Signal output = state_.output;
  if (!state_.sweeping) return output;

  const SweepState& sweep = state_.sweep;
  output.frequency_hz = sweep.start_hz;
  if (sweep.step_hz > 0 && sweep.step_seconds > 0 && sweep.stop_hz > sweep.start_hz) {
    const double steps = std::floor((sweep.stop_hz - sweep.start_hz) / sweep.step_hz) + 1;
    const double taken = std::floor(std::max(time - started_, 0.0) / sweep.step_seconds);
    output.frequency_hz += sweep.step_hz * std::fmod(taken, steps);
  }
  return output;
}

}  // namespace korvane::simulator
