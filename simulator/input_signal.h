#pragma once

#include <complex>

namespace korvane::simulator {

/// Every shape but the noise and the falling ramp rises through its offset at phase 0.
enum class Shape { kSine, kSquare, kTriangle, kRampUp, kRampDown, kNoise, kMix };

enum class Filter { kNone, kLowPass, kHighPass, kBandPass, kAttenuator };

/// A linear network that a signal has passed, H(f).
struct Response {
  Filter filter = Filter::kNone;
  double corner_hz = 0;  ///< Of the RC low-pass and high-pass; the centre of the band-pass.
  double q = 1;          ///< Of the second-order band-pass: its centre over its bandwidth.
  double gain = 1;       ///< Of the attenuator.

  /// H at `hz`. An RC low-pass is 1 / (1 + j f/fc), a high-pass j f/fc / (1 + j f/fc), the band-pass
  /// (j f/(Q f0)) / (1 - (f/f0)^2 + j f/(Q f0)), and the attenuator its gain.
  std::complex<double> At(double hz) const;

  bool operator==(const Response&) const = default;
};

/// A periodic voltage at an input of a board.
struct Signal {
  Shape shape = Shape::kSine;
  double frequency_hz = 1000;
  double amplitude_volts = 1;  ///< Peak; 0 leaves a steady voltage.
  double offset_volts = 0;
  double phase_degrees = 0;
  double duty = 0.5;       ///< The share of its period for which a square wave is high.
  double noise_volts = 0;  ///< RMS of the noise that is added to every sample.
  Response response{};     ///< What the signal has passed on its way to the input. The noise has not.

  bool operator==(const Signal&) const = default;
};

}  // namespace korvane::simulator
