// The whole oscilloscope, in real time: what a user sees of its speed.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <fstream>

#include "Halvard/app/halvard_app.h"
#include "Halvard/app/main_frame.h"
#include "Halvard/views/spectrum_view.h"
#include "Halvard/views/waveform_view.h"
#include "panes/qt_text.h"
#include "platform/paths.h"
#include "simulator/bench.h"

namespace korvane::benchmarks {
namespace {

using namespace halvard;

constexpr double kLeastFramesPerSecond = 30;
constexpr double kLongestStallMs = 50;
constexpr double kLongestStartMs = 500;

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

double ResidentMib() {
  double mapped_pages = 0;
  double resident_pages = 0;
  std::ifstream("/proc/self/statm") >> mapped_pages >> resident_pages;
  return resident_pages * getpagesize() / (1 << 20);
}

/// Runs the event loop until `done`, and returns the longest time in ms for which it did not get to a timer.
double RunUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QElapsedTimer since_tick;
  qint64 longest_ns = 0;
  QTimer ticks;
  ticks.setTimerType(Qt::PreciseTimer);
  ticks.callOnTimeout([&] {
    longest_ns = std::max(longest_ns, since_tick.nsecsElapsed());
    since_tick.start();
    if (done()) loop.quit();
  });
  since_tick.start();
  ticks.start(2);
  loop.exec();
  return static_cast<double>(longest_ns) / 1e6;
}

/// Counts the repaints of a plot that show a frame which the repaint before did not.
class ShownFrames : public QObject {
 public:
  ShownFrames(QWidget& plot, const std::atomic<int>& calculated) : calculated_(calculated) {
    plot.installEventFilter(this);
  }
  int count() const { return count_; }

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint && std::exchange(last_, calculated_) != last_) ++count_;
    return false;
  }

 private:
  const std::atomic<int>& calculated_;
  int last_ = 0;
  int count_ = 0;
};

void LiveFrames(benchmark::State& state) {
  constexpr std::size_t kPairs = 524'288;
  constexpr int kMeasuredMs = 5000;
  simulator::BoardModel model = simulator::ModelNamed("Ombe210");
  model.oscilloscope->buffer_kib = kPairs / 1024;
  simulator::Bench bench;
  bench.Plug(model);

  CHalvardApp app(bench.buses());
  const std::unique_ptr<MainWindow> window = app.Start();
  auto& frame = dynamic_cast<CMainFrame&>(*window);
  frame.resize(1920, 1080);
  RunUntil([&] { return app.Hub().device_source() != nullptr; });
  CSbqFenxiView& spectrum = *frame.Views<CSbqFenxiView>().at(0);
  spectrum.SetFftPower(FftTrace::kFft1, true);
  spectrum.SetFftSource(FftTrace::kFft2, WaveTrace::kCh2);
  spectrum.SetFftPower(FftTrace::kFft2, true);

  std::atomic<int> calculated = 0;
  const Subscription counter = app.Hub().calculation().AddFilterConsumer(
      {SourceKey::Device(kChannel1)}, [&](ResultCode, const BoxingFilterInfo&) { ++calculated; });
  BasicSbqUsbWave& source = *app.Hub().device_source();
  source.SetManualRate(source.GetHighestRate());
  source.SetRateFixed(true);
  if (!source.OpenChannel(kChannel1) || !source.OpenChannel(kChannel2)) return state.SkipWithError("no start");
  RunUntil([&] { return calculated > 2 * static_cast<int>(WaveHistoryMng::kCapacity); });

  ProfessionalPlot& plot = frame.Views<CSbqBoxingView>().at(0)->plot();
  if (plot.wave_mng()->GetTrackLength("CH2") != kPairs) return state.SkipWithError("frames of another size");
  plot.FitAxisToRange("CH1", {-1.2, 1.2});
  plot.FitAxisToRange("CH2", {-1.2, 1.2});
  for (auto _ : state) {
    const ShownFrames shown(plot, calculated);
    const double memory_before = ResidentMib();
    QElapsedTimer clock;
    clock.start();
    const double stall_ms = RunUntil([&] { return clock.hasExpired(kMeasuredMs); });
    const double rate = shown.count() * 1000.0 / kMeasuredMs;
    state.SetLabel(
        fmt::format("{:.0f} frames/s shown (target {}: {}), longest stall {:.0f} ms (target {}: {}), {:+.1f} MiB", rate,
                    kLeastFramesPerSecond, Verdict(rate >= kLeastFramesPerSecond), stall_ms, kLongestStallMs,
                    Verdict(stall_ms <= kLongestStallMs), ResidentMib() - memory_before));
  }
}

/// The real program from its start to its end, asked to close at once. It hears that only after its first paint.
void StartAndExit(benchmark::State& state) {
  QElapsedTimer clock;
  clock.start();
  for (auto _ : state) {
    QProcess program;
    program.start(PathText(ProgramDirectory() / "Halvard"), {});
    if (!program.waitForStarted()) return state.SkipWithError("no program");
    while (!Presence::RequestClose(CHalvardApp::Describe().window_class)) QThread::msleep(1);
    program.waitForFinished();
  }
  const double ms = static_cast<double>(clock.elapsed()) / static_cast<double>(state.iterations());
  state.SetLabel(fmt::format("{:.0f} ms (target {}: {})", ms, kLongestStartMs, Verdict(ms <= kLongestStartMs)));
}

BENCHMARK(StartAndExit)->Name("halvard_start_and_exit")->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LiveFrames)->Name("halvard_live")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane::benchmarks
