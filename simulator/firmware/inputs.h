#pragma once

#include "simulator/firmware/generator.h"
#include "simulator/firmware/surroundings.h"

namespace korvane::simulator {

/// The signal at an input (0 or 1) at `time` on the board's clock: what a test wired there; else, while the generator
/// runs, its output (on the way to CH2 through `Surroundings::generator_to_ch2`); else a slightly noisy default, CH1 a
/// 1 kHz sine of `sine_peak_volts` and CH2 a 500 Hz square of 0.5 V. The generator may be null.
Signal InputAt(const Surroundings& surroundings, const GeneratorPart* generator, int channel, double time,
               double sine_peak_volts = 1);

}  // namespace korvane::simulator
