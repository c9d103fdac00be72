#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "wave/sample_format.h"

namespace korvane::test {

/// A periodic signal whose truth is known in closed form. At phase 0 it rises through its offset.
struct Signal {
  enum class Shape { kSine, kPulse, kTriangle };

  Shape shape = Shape::kSine;
  double period = 100;  ///< In samples.
  double amplitude = 1;
  double offset = 0;
  double phase_degrees = 0;
  double duty = 0.5;
  double noise = 0;  ///< The peak of uniform noise, which is the same in every run.

  std::vector<double> Samples(std::size_t count) const {
    std::minstd_rand random(1);
    std::vector<double> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
      const double turn = std::fmod(static_cast<double>(i) + phase_degrees * period / 360, period) / period;
      const double sine = std::sin(2 * std::numbers::pi * turn);
      double value = sine;
      if (shape == Shape::kPulse) value = turn < duty ? 1 : -1;
      if (shape == Shape::kTriangle) value = std::asin(sine) * 2 / std::numbers::pi;
      const double unit_noise = 2.0 * static_cast<double>(random()) / std::minstd_rand::max() - 1;
      samples[i] = offset + amplitude * value + noise * unit_noise;
    }
    return samples;
  }
};

inline std::vector<double> Interleaved(std::span<const double> first, std::span<const double> second) {
  std::vector<double> pairs;
  for (std::size_t i = 0; i < first.size(); ++i) pairs.insert(pairs.end(), {first[i], second[i]});
  return pairs;
}

/// The bytes of `values` in `format`; the integer formats round.
inline std::vector<std::byte> Encoded(SampleFormat format, const std::vector<double>& values) {
  const std::size_t width = BytesPerSample(format);
  std::vector<std::byte> bytes(values.size() * width);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto single = static_cast<float>(values[i]);
    const std::int64_t whole = std::llround(values[i]);
    const void* source = &whole;
    if (format == SampleFormat::kFloat) source = &single;
    if (format == SampleFormat::kDouble) source = &values[i];
    std::memcpy(&bytes[i * width], source, width);
  }
  return bytes;
}

}  // namespace korvane::test
