#pragma once

#include <cmath>
#include <numbers>

namespace korvane {

/// The epsilon for which a gain of 1 / sqrt(1 + epsilon^2) is a loss of `loss_db`.
inline double RippleFactor(double loss_db) { return std::sqrt(std::expm1(loss_db / 10 * std::numbers::ln10)); }

/// The analog frequency that the bilinear transform with T = 2 maps to `frequency` (1 is half the sample rate).
inline double Prewarp(double frequency) { return std::tan(std::numbers::pi / 2 * frequency); }
inline double Unwarp(double analog) { return 2 / std::numbers::pi * std::atan(analog); }

}  // namespace korvane
