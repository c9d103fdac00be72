#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "sweep/sweep_fft.h"

namespace korvane::benchmarks {

/// The longest capture and transform of a sweep point: a board with a 512 KiB buffer at a fast rate.
inline constexpr std::size_t kSweepPointLength = kLongestSweepFft;
inline constexpr std::uint32_t kSweepPointRate = 10'000'000;
inline constexpr double kSweepPointHz = 40'000;

/// Both channels of such a capture: a sine and its phase-shifted copy.
inline WaveUpdateMsg SweepPointFrame() {
  WaveUpdateMsg frame;
  frame.sample_rate = kSweepPointRate;
  frame.channel_count = 2;
  frame.bits_per_sample = 8;
  frame.format = SampleFormat::kUint8;
  const std::span<std::byte> bytes = frame.SetSampleCount(kSweepPointLength);
  for (std::size_t i = 0; i < kSweepPointLength; ++i) {
    const double angle = 2 * std::numbers::pi * kSweepPointHz * static_cast<double>(i) / kSweepPointRate;
    bytes[2 * i] = static_cast<std::byte>(std::lround(128 + 100 * std::sin(angle)));
    bytes[2 * i + 1] = static_cast<std::byte>(std::lround(128 + 60 * std::sin(angle - 0.7)));
  }
  for (const int id : {kChannel1, kChannel2}) {
    WaveChannelInfo& record = frame.AddScaledChannel(ChannelStatus::kNextFrame, id, 0.01, -1.28);
    record.calibration.highest_code = 255;
    record.calibration.lowest_code = 0;
    record.measured.frequency_hz = kSweepPointHz;
  }
  return frame;
}

/// What the sweep engine does with the capture of a point: both channels by FFT, and the over-range test.
inline void MeasureSweepPoint(sweepfft& fft, const WaveUpdateMsg& frame) {
  sweepitem row{.frequency = kSweepPointHz, .sample_rate = kSweepPointRate, .fft_length = kSweepPointLength};
  benchmark::DoNotOptimize(fft.MeasureChannel(frame, kChannel1, row));
  benchmark::DoNotOptimize(fft.MeasureChannel(frame, kChannel2, row));
  benchmark::DoNotOptimize(IsOverRange(frame, kChannel1) || IsOverRange(frame, kChannel2));
}

}  // namespace korvane::benchmarks
