#include "simulator/firmware/inputs.h"

namespace korvane::simulator {
namespace {

constexpr double kNoiseVolts = 0.004;
constexpr Signal kDefaultInputs[] = {
    {.shape = Shape::kSine, .frequency_hz = 1000, .amplitude_volts = 1, .noise_volts = kNoiseVolts},
    {.shape = Shape::kSquare, .frequency_hz = 500, .amplitude_volts = 0.5, .noise_volts = kNoiseVolts},
};

}  // namespace

Signal InputAt(const Surroundings& surroundings, const GeneratorPart* generator, int channel, double time,
               double sine_peak_volts) {
  if (const auto& wired = surroundings.inputs[channel]) return *wired;
  auto generated = generator != nullptr ? generator->OutputAt(time) : std::nullopt;
  if (!generated) {
    Signal input = kDefaultInputs[channel];
    if (channel == 0) input.amplitude_volts = sine_peak_volts;
    return input;
  }
  generated->noise_volts = kNoiseVolts;
  if (channel == 1) generated->response = surroundings.generator_to_ch2;
  return *generated;
}

}  // namespace korvane::simulator
