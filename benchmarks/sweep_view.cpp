#include <QApplication>
#include <cmath>

#include "SweepGenerator/app/manager_hub.h"
#include "SweepGenerator/views/sweep_view.h"
#include "benchmarks/paired.h"
#include "benchmarks/sweep_point.h"
#include "platform/settings.h"
#include "shell/export/file_conver_mng.h"
#include "simulator/bench.h"
#include "sweep/sweep_engine.h"

// The host's work for each point of a long sweep that the screen shows: the view takes the new point and the plot
// repaints, with both curves as long as the longest list that a plausible rate table gives; and the whole step, with
// the point's capture measured first.

namespace korvane::benchmarks {
namespace {

constexpr QSize kScreen{1920, 1080};
constexpr std::size_t kPoints = 33'000;
// At least: the settling after a new frequency, and the capture with its own pause.
constexpr double kBoardMsPerPoint = 60;
constexpr double kTarget = 0.1;
// The board's pause after each new frequency, before its capture: the least that a step waits for.
const double kSettleMs = std::chrono::duration<double, std::milli>(SweepSettling{}.per_point).count();

sweep::SweepBatch PointAt(std::size_t index) {
  const double hz = 10.0 * static_cast<double>(index + 1);
  const double ratio = 1 / std::sqrt(1 + std::pow(hz / 50'000, 2));
  const double degrees = -std::atan(hz / 50'000) * 180 / 3.141592653589793;
  return {.start_hz = 10,
          .stop_hz = static_cast<std::uint32_t>(10 * kPoints),
          .first = index,
          .gain = {{hz, ratio}},
          .phase = {{hz, degrees}}};
}

/// With `measure`, the whole step of the host: the capture of the point measured as the engine measures it, then shown.
void ShowSweepPoint(benchmark::State& state, bool measure) {
  MemorySettings settings;
  settings.SetBool("Sweep_x_log", true);
  simulator::Bench bench;
  UsbBrasko devices(bench.buses());
  sweep::SweepGeneratorMngCenter hub(settings, devices);
  PlotClrMng colors;
  FileConverMng converter;
  sweep::CSweepGeneratorView view(hub, settings, colors, converter);
  view.resize(kScreen);
  view.show();
  std::size_t next = 0;
  for (; next < kPoints; ++next) view.Show(PointAt(next));
  QApplication::processEvents();
  const WaveUpdateMsg frame = SweepPointFrame();
  sweepfft fft;
  for (auto _ : state) {
    if (measure) MeasureSweepPoint(fft, frame);
    view.Show(PointAt(next++));
    QApplication::processEvents();
  }
}

const bool kSweepView =
    Pair("sweep_view_point_33000", kTarget, [](benchmark::State& state) { ShowSweepPoint(state, false); },
         {"the board's time per point", {}, kBoardMsPerPoint}) &&
    Pair("sweep_step_262144_of_33000", kTarget, [](benchmark::State& state) { ShowSweepPoint(state, true); },
         {"the board's settle time", {}, kSettleMs});

}  // namespace
}  // namespace korvane::benchmarks
