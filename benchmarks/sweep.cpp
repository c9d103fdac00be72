#include <cmath>
#include <numbers>
#include <vector>

#include "benchmarks/paired.h"
#include "sweep/sweep_fft.h"

namespace korvane::benchmarks {
namespace {

// The longest capture and transform of a sweep point: a board with a 512 KiB buffer at a fast rate.
constexpr std::size_t kLength = kLongestSweepFft;
constexpr std::uint32_t kRate = 10'000'000;
constexpr double kHz = 40'000;
// At least: the settling after a new frequency, and the capture with its own pause.
constexpr double kBoardMsPerPoint = 60;
constexpr double kSweepTarget = 0.1;

WaveUpdateMsg PointFrame() {
  WaveUpdateMsg frame;
  frame.sample_rate = kRate;
  frame.channel_count = 2;
  frame.bits_per_sample = 8;
  frame.format = SampleFormat::kUint8;
  const std::span<std::byte> bytes = frame.SetSampleCount(kLength);
  for (std::size_t i = 0; i < kLength; ++i) {
    const double angle = 2 * std::numbers::pi * kHz * static_cast<double>(i) / kRate;
    bytes[2 * i] = static_cast<std::byte>(std::lround(128 + 100 * std::sin(angle)));
    bytes[2 * i + 1] = static_cast<std::byte>(std::lround(128 + 60 * std::sin(angle - 0.7)));
  }
  for (const int id : {kChannel1, kChannel2}) {
    WaveChannelInfo& record = frame.AddScaledChannel(ChannelStatus::kNextFrame, id, 0.01, -1.28);
    record.calibration.highest_code = 255;
    record.calibration.lowest_code = 0;
    record.measured.frequency_hz = kHz;
  }
  return frame;
}

void MeasureSweepPoint(benchmark::State& state) {
  const WaveUpdateMsg frame = PointFrame();
  sweepitem row{.frequency = kHz, .sample_rate = kRate, .fft_length = kLength};
  sweepfft fft;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fft.MeasureChannel(frame, kChannel1, row));
    benchmark::DoNotOptimize(fft.MeasureChannel(frame, kChannel2, row));
    benchmark::DoNotOptimize(IsOverRange(frame, kChannel1) || IsOverRange(frame, kChannel2));
  }
}

const bool kSweepPoint =
    Pair("sweep_point_262144", kSweepTarget, MeasureSweepPoint, {"the board's time per point", {}, kBoardMsPerPoint});

}  // namespace
}  // namespace korvane::benchmarks
