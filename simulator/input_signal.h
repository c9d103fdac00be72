#pragma once

namespace korvane::simulator {

/// Every shape but the noise and the falling ramp rises through its offset at phase 0.
enum class Shape { kSine, kSquare, kTriangle, kRampUp, kRampDown, kNoise, kMix };

/// A periodic voltage at an input of a board.
struct Signal {
  Shape shape = Shape::kSine;
  double frequency_hz = 1000;
  double amplitude_volts = 1;  ///< Peak; 0 leaves a steady voltage.
  double offset_volts = 0;
  double phase_degrees = 0;
  double duty = 0.5;       ///< The share of its period for which a square wave is high.
  double noise_volts = 0;  ///< RMS of the noise that is added to every sample.
  double low_pass_hz = 0;  ///< The corner of an RC low-pass that the signal has passed; 0 for none.

  bool operator==(const Signal&) const = default;
};

}  // namespace korvane::simulator
