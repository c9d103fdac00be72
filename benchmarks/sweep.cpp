#include "benchmarks/paired.h"
#include "benchmarks/sweep_point.h"

namespace korvane::benchmarks {
namespace {

// At least: the settling after a new frequency, and the capture with its own pause.
constexpr double kBoardMsPerPoint = 60;
constexpr double kSweepTarget = 0.1;

void MeasureSweepPoints(benchmark::State& state) {
  const WaveUpdateMsg frame = SweepPointFrame();
  sweepfft fft;
  for (auto _ : state) MeasureSweepPoint(fft, frame);
}

const bool kSweepPoint =
    Pair("sweep_point_262144", kSweepTarget, MeasureSweepPoints, {"the board's time per point", {}, kBoardMsPerPoint});

}  // namespace
}  // namespace korvane::benchmarks
