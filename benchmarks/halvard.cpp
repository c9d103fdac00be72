// The whole oscilloscope, in real time, in both editions: what a user sees of its speed.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Halvard/app/halvard_app.h"
#include "Halvard/app/main_frame.h"
#include "Halvard/views/spectrum_view.h"
#include "Halvard/views/waveform_view.h"
#include "Lumet/app/lumet_app.h"
#include "Lumet/app/main_frame.h"
#include "Lumet/views/osc_disp_view.h"
#include "Lumet/views/spectrum_channel_group.h"
#include "Lumet/views/spectrum_disp_view.h"
#include "benchmarks/bare_client.h"
#include "panes/qt_text.h"
#include "platform/paths.h"
#include "simulator/bench.h"

namespace korvane::benchmarks {
namespace {

using namespace halvard;

constexpr double kLongestStallMs = 50;
constexpr double kLongestStartMs = 500;

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

double ResidentMib() {
  double mapped_pages = 0;
  double resident_pages = 0;
  std::ifstream("/proc/self/statm") >> mapped_pages >> resident_pages;
  return resident_pages * getpagesize() / (1 << 20);
}

/// Runs the event loop for `ms`, with no timer of the benchmark's own but the one that ends it.
void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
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
    if (event->type() != QEvent::Paint) return false;
    // Read once: the count may go on meanwhile, and the order in which a comparison reads its sides is not fixed.
    const int now = calculated_;
    if (std::exchange(last_, now) != now) ++count_;
    return false;
  }

 private:
  const std::atomic<int>& calculated_;
  int last_ = 0;
  int count_ = 0;
};

/// Processor time of a thread of this process, in ms: to the nanosecond where the kernel keeps scheduler statistics,
/// else in its clock ticks, which would round a thread that runs for a few ms in the stretch to 0 or 10.
double ThreadMs(const std::filesystem::path& task) {
  double runtime_ns = 0;
  if (std::ifstream(task / "schedstat") >> runtime_ns) return runtime_ns / 1e6;
  std::string stat;
  std::getline(std::ifstream(task / "stat"), stat);
  // The name in the line may hold blanks and brackets; the fields after it are numbers.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double user = 0, system = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) user = std::stod(field);
    if (number == 15) system = std::stod(field);
  }
  return (user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// Processor time of the calling thread, in ms, to the moment: the scheduler's statistics of a thread that is running
/// hold its time only up to the last tick.
double CallingThreadMs() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

/// Processor time of each thread of this process, by name, in ms. The thread that runs the event loop is named
/// "user interface", whatever the program's name.
std::map<std::string, double> ThreadTimes() {
  std::map<std::string, double> times;
  const std::string main_thread = std::to_string(getpid());
  const std::string calling_thread = std::to_string(gettid());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (task.path().filename() == main_thread) name = "user interface";
    times[name] += task.path().filename() == calling_thread ? CallingThreadMs() : ThreadMs(task.path());
  }
  return times;
}

// The simulated board's own threads, which are not the program's work.
bool IsBoardThread(const std::string& name) { return name == "simulated board" || name == "second channel"; }

/// Processor time of the whole process, in ms, with that of its threads that have ended.
double ProcessMs() {
  timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

/// What the program spent over a stretch, in ms: all of it, the calculation thread, and each thread by name. All of it
/// is the process's time without the simulated board's threads, so that a thread which ends within the stretch, or
/// begins and ends in it, counts too; the threads by name are those that are there at both ends.
struct ProgramTime {
  double all_ms = 0;
  double calculation_ms = 0;
  std::map<std::string, double> by_thread;

  static ProgramTime Now() {
    ProgramTime time;
    time.all_ms = ProcessMs();
    for (const auto& [name, ms] : ThreadTimes()) {
      if (IsBoardThread(name)) {
        time.all_ms -= ms;
        continue;
      }
      if (name == "calculation") time.calculation_ms += ms;
      time.by_thread[name] = ms;
    }
    return time;
  }
  ProgramTime operator-(const ProgramTime& before) const {
    ProgramTime spent{all_ms - before.all_ms, calculation_ms - before.calculation_ms, {}};
    for (const auto& [name, ms] : by_thread) {
      const auto was = before.by_thread.find(name);
      if (was != before.by_thread.end()) spent.by_thread[name] = ms - was->second;
    }
    return spent;
  }
};

/// What each of the program's threads spent a frame, the largest first, e.g. "user interface 3.52, calculation 2.61",
/// and what the program spent in threads that were not there at both ends of the stretch.
std::string ThreadsPerFrame(const ProgramTime& spent, int frames) {
  const double per_frame = 1.0 / std::max(frames, 1);
  std::vector<std::pair<double, std::string>> threads;
  double named_ms = 0;
  for (const auto& [name, ms] : spent.by_thread) {
    threads.emplace_back(ms * per_frame, name);
    named_ms += ms;
  }
  std::ranges::sort(threads, std::greater{});
  std::string text;
  for (const auto& [ms, name] : threads) {
    if (ms >= 0.005) text += fmt::format("{}{} {:.2f}", text.empty() ? "" : ", ", name, ms);
  }
  // A thread that runs at either end of the stretch is counted there to its last tick, up to 4 ms behind the process's
  // clock at 250 ticks a second: a few such ms over the stretch, under 0.05 ms a frame, are no thread of their own.
  const double others_ms = (spent.all_ms - named_ms) * per_frame;
  if (std::abs(others_ms) >= 0.05) text += fmt::format(", threads that began or ended {:.2f}", others_ms);
  return text;
}

constexpr double kMostCoreShare = 0.25;
constexpr double kMostCalculationShare = 0.45;

struct LiveFigures {
  double shown_per_second = 0;
  double calculated_per_second = 0;
  double cpu_ms_per_frame = 0;
  double core_share = 0;
  double calculation_share = 0;
  double stall_ms = 0;
  /// Of the stretch in which the stalls were watched: the watch's timer wakes the user interface thread every 2 ms,
  /// and what that costs, there and in each turn of the event loop that it adds, counts here and not above.
  double watched_core_share = 0;
  double memory_mib = 0;
  /// Of the measured stretch: ms a frame of each of the program's threads.
  std::string threads_per_frame;
};

/// The program's own work is measured in a stretch in which only it wakes the event loop; the longest stall in a
/// stretch after it, under a timer that ticks every 2 ms.
LiveFigures WatchFrames(QWidget& plot, const std::atomic<int>& calculated) {
  constexpr int kMeasuredMs = 5000;
  constexpr int kWatchedMs = 3000;
  LiveFigures figures;
  {
    const ShownFrames shown(plot, calculated);
    const int calculated_before = calculated;
    const double memory_before = ResidentMib();
    const ProgramTime time_before = ProgramTime::Now();
    QElapsedTimer clock;
    clock.start();
    RunFor(kMeasuredMs);
    const double seconds = static_cast<double>(clock.elapsed()) / 1000;
    const ProgramTime spent = ProgramTime::Now() - time_before;
    const int frames = calculated - calculated_before;
    figures.shown_per_second = shown.count() / seconds;
    figures.calculated_per_second = frames / seconds;
    figures.cpu_ms_per_frame = spent.all_ms / std::max(frames, 1);
    figures.core_share = spent.all_ms / (seconds * 1000);
    figures.calculation_share = spent.calculation_ms / (seconds * 1000);
    figures.memory_mib = ResidentMib() - memory_before;
    figures.threads_per_frame = ThreadsPerFrame(spent, frames);
  }
  const ProgramTime time_before = ProgramTime::Now();
  QElapsedTimer clock;
  clock.start();
  figures.stall_ms = RunUntil([&] { return clock.hasExpired(kWatchedMs); });
  figures.watched_core_share = (ProgramTime::Now() - time_before).all_ms / static_cast<double>(clock.elapsed());
  return figures;
}

/// Counts the frames of CH1 that the calculation delivers.
Subscription CountFrames(SbqBasicMngCenter& hub, std::atomic<int>& calculated) {
  return hub.calculation().AddFilterConsumer({SourceKey::Device(kChannel1)},
                                             [&calculated](ResultCode, const BoxingFilterInfo&) { ++calculated; });
}

/// Both channels at a fixed rate. False when they do not start.
bool StartAtRate(BasicSbqUsbWave& source, std::uint32_t rate) {
  source.SetManualRate(rate);
  source.SetRateFixed(true);
  return source.OpenChannel(kChannel1) && source.OpenChannel(kChannel2);
}

/// In frames a second, for a host that sends the board what the program sent it and nothing else, once the program has
/// closed both channels and let go of the board. Nothing when the board did not serve such a host.
std::optional<double> BoardPaceForBareHost(BasicSbqUsbWave& source, const simulator::Board& board, const Buses& buses,
                                           const PacketLog& sent, std::chrono::milliseconds delay) {
  source.CloseChannel(kChannel1);
  source.CloseChannel(kChannel2);
  QElapsedTimer closing;
  closing.start();
  RunUntil([&] { return !board.IsOpen() || closing.hasExpired(5000); });
  const std::optional<BarePace> bare = RunBareClient(*buses.usb, sent, {}, delay, std::chrono::seconds(5));
  if (!bare) return std::nullopt;
  return bare->frames_per_second;
}

/// Frames a second of a board that made and sent its samples at once: the capture runs while the host waits after its
/// command, and the longer of the two counts.
double NominalPace(std::chrono::milliseconds delay, std::size_t pairs, std::uint32_t rate) {
  return 1000 / std::max(static_cast<double>(delay.count()), static_cast<double>(pairs) * 1000 / rate);
}

/// Both channels of an Ombe2062 at its highest rate, with their waveforms and both spectra, the board paced as the
/// simulator paces it under the real libusb: a capture takes as long as its samples would, and the host reads it once
/// the wait that it asks for after the capture command has passed. Measured with the usual FFT length, and then with
/// the longest. The board's pace is what the same board then gives a host that sends it the program's commands and does
/// nothing else.
void LiveFrames(benchmark::State& state) {
  simulator::Bench bench(simulator::Pace::kRealTime);
  const simulator::Board& board = bench.Plug("Ombe2062");

  CHalvardApp app(bench.buses());
  const std::unique_ptr<MainWindow> window = app.Start();
  auto& frame = dynamic_cast<CMainFrame&>(*window);
  frame.resize(1920, 1080);
  RunUntil([&] { return app.Hub().device_source() != nullptr; });
  CSbqFenxiView& spectrum = *frame.Views<CSbqFenxiView>().at(0);
  // A repetition before this one left the longest length in the settings, from which the program starts.
  for (const FftTrace trace : {FftTrace::kFft1, FftTrace::kFft2}) spectrum.SetFftLength(trace, FFTParaInfo{}.length);
  spectrum.SetFftPower(FftTrace::kFft1, true);
  spectrum.SetFftSource(FftTrace::kFft2, WaveTrace::kCh2);
  spectrum.SetFftPower(FftTrace::kFft2, true);

  std::atomic<int> calculated = 0;
  const Subscription counter = CountFrames(app.Hub(), calculated);
  BasicSbqUsbWave& source = *app.Hub().device_source();
  const std::uint32_t rate = source.GetHighestRate();
  if (!StartAtRate(source, rate)) return state.SkipWithError("no start");
  RunUntil([&] { return calculated > 2 * static_cast<int>(WaveHistoryMng::kCapacity); });

  ProfessionalPlot& plot = frame.Views<CSbqBoxingView>().at(0)->plot();
  const std::size_t pairs = plot.wave_mng()->GetTrackLength("CH2");
  plot.FitAxisToRange("CH1", {-1.2, 1.2});
  plot.FitAxisToRange("CH2", {-1.2, 1.2});
  const int fitted = calculated;
  RunUntil([&] { return calculated > fitted + 5; });
  // What the program has sent the board since it found it, down to the commands of a frame at the new ranges.
  const PacketLog sent = board.Packets();
  const std::chrono::milliseconds delay(source.AcquireDelayMs(rate));
  const double nominal_pace = NominalPace(delay, pairs, rate);

  for (auto _ : state) {
    const LiveFigures usual = WatchFrames(plot, calculated);
    for (const FftTrace trace : {FftTrace::kFft1, FftTrace::kFft2}) spectrum.SetFftLength(trace, kMaxTransformLength);
    const int calculated_before = calculated;
    RunUntil([&] { return calculated > calculated_before + 10; });
    const LiveFigures longest = WatchFrames(plot, calculated);

    const std::optional<double> bare_pace = BoardPaceForBareHost(source, board, bench.buses(), sent, delay);
    if (!bare_pace) return state.SkipWithError("the board did not serve the program's commands to a bare host");
    const double board_pace = *bare_pace;
    const double of_pace = usual.shown_per_second / board_pace;
    state.SetLabel(fmt::format(
        "{} pairs at {} MHz, board's pace {:.1f} frames/s to a host that only sends the program's commands "
        "(nominal {:.1f}: the wait after the capture command, which the capture overlaps) | {:.1f} frames/s shown = "
        "{:.2f} of the board's pace "
        "(target 1.00: {}), {:.2f} of the nominal, {:.1f} calculated | CPU {:.2f} ms a frame (a {:.0f} % share at "
        "the nominal pace: {:.2f}, at the board's: {:.2f}), {:.0f} % of a core (target {:.0f}: {}) | "
        "calculation thread {:.1f} %, at FFT {} {:.1f} % (target {:.0f}: {}), {:.1f} frames/s shown | longest stall "
        "{:.0f} ms (target {}: {}), watched by a timer of 2 ms, with which the program took {:.0f} % and {:.0f} % at "
        "FFT {} | {:+.1f} MiB | threads, ms a frame: {}",
        pairs, rate / 1e6, board_pace, nominal_pace, usual.shown_per_second, of_pace,
        Verdict(std::round(100 * of_pace) >= 100), usual.shown_per_second / nominal_pace, usual.calculated_per_second,
        usual.cpu_ms_per_frame, 100 * kMostCoreShare, 1000 * kMostCoreShare / nominal_pace,
        1000 * kMostCoreShare / board_pace, 100 * usual.core_share, 100 * kMostCoreShare,
        Verdict(usual.core_share <= kMostCoreShare), 100 * usual.calculation_share, kMaxTransformLength,
        100 * longest.calculation_share, 100 * kMostCalculationShare,
        Verdict(longest.calculation_share <= kMostCalculationShare), longest.shown_per_second,
        std::max(usual.stall_ms, longest.stall_ms), kLongestStallMs,
        Verdict(std::max(usual.stall_ms, longest.stall_ms) <= kLongestStallMs), 100 * usual.watched_core_share,
        100 * longest.watched_core_share, kMaxTransformLength, usual.memory_mib, usual.threads_per_frame));
  }
}

constexpr double kLeastShownPerSecond = 30;

/// The knob edition on the same board and load: both channels at the highest rate, both spectra of 262,144 points.
/// Its yardstick is the board's own pace, as a bare host gets it; it should show 30 frames a second, or every frame
/// of a slower board.
void LumetLiveFrames(benchmark::State& state) {
  simulator::Bench bench(simulator::Pace::kRealTime);
  const simulator::Board& board = bench.Plug("Ombe2062");

  lumet::CLumetApp app(bench.buses());
  const std::unique_ptr<MainWindow> window = app.Start();
  auto& frame = dynamic_cast<lumet::CMainFrame&>(*window);
  frame.resize(1920, 1080);
  RunUntil([&] { return app.Hub().device_source() != nullptr; });
  lumet::CSpectrumDispView& spectrum = *frame.Views<lumet::CSpectrumDispView>().at(0);
  QComboBox& second_source = spectrum.channel(FftTrace::kFft2).source();
  second_source.setCurrentIndex(1);
  emit second_source.activated(1);
  for (const FftTrace trace : {FftTrace::kFft1, FftTrace::kFft2}) spectrum.channel(trace).SetPower(true);

  std::atomic<int> calculated = 0;
  const Subscription counter = CountFrames(app.Hub(), calculated);
  BasicSbqUsbWave& source = *app.Hub().device_source();
  const std::uint32_t rate = source.GetHighestRate();
  if (!StartAtRate(source, rate)) return state.SkipWithError("no start");
  RunUntil([&] { return calculated > 20; });

  lumet::SimpleDsoPlot& plot = frame.Views<lumet::COscDispView>().at(0)->dso_plot();
  const std::size_t pairs = plot.wave_mng()->GetTrackLength("CH2");
  const PacketLog sent = board.Packets();
  const std::chrono::milliseconds delay(source.AcquireDelayMs(rate));
  const double nominal_pace = NominalPace(delay, pairs, rate);

  for (auto _ : state) {
    const LiveFigures live = WatchFrames(plot, calculated);
    const std::optional<double> bare_pace = BoardPaceForBareHost(source, board, bench.buses(), sent, delay);
    if (!bare_pace) return state.SkipWithError("the board did not serve the program's commands to a bare host");
    const double board_pace = *bare_pace;
    const double wanted = std::min(kLeastShownPerSecond, board_pace);
    state.SetLabel(fmt::format(
        "{} pairs at {} MHz, board's pace {:.1f} frames/s to a host that only sends the program's commands (nominal "
        "{:.1f}) | {:.1f} frames/s shown = {:.2f} of the pace (target {:.1f} frames/s: {}) | CPU {:.2f} ms a frame, "
        "{:.0f} % of a core | longest stall {:.0f} ms (target {}: {}), watched by a timer of 2 ms, with which the "
        "program took {:.0f} % | {:+.1f} MiB | threads, ms a frame: {}",
        pairs, rate / 1e6, board_pace, nominal_pace, live.shown_per_second, live.shown_per_second / board_pace, wanted,
        Verdict(live.shown_per_second >= 0.95 * wanted), live.cpu_ms_per_frame, 100 * live.core_share, live.stall_ms,
        kLongestStallMs, Verdict(live.stall_ms <= kLongestStallMs), 100 * live.watched_core_share, live.memory_mib,
        live.threads_per_frame));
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
BENCHMARK(LumetLiveFrames)->Name("lumet_live")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane::benchmarks
