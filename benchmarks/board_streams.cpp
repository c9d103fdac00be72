// A recording and a logic capture, from a simulated board through the real libusb into a sample list, as fast as the
// board can send them. What counts is the speed, and that neither side keeps what it has passed on.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <future>

#include "benchmarks/paired.h"
#include "benchmarks/stream_reader.h"
#include "device/board/device_manager.h"
#include "tests/support/temp_folder.h"

namespace korvane::benchmarks {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kReportVariable[] = "KORVANE_STREAM_REPORT";
constexpr double kLeastMegabytesPerSecond = 200;
constexpr std::chrono::seconds kPatience = kStreamPatience;

// Both channels at 16 MHz, in chunks of the host's size: 16 x 131,072 samples of each.
constexpr Stream kRecording{
    "recording_stream_1GiB", "Ombe205X", BoardPart::kRecorder, 16'000'000, 2, 1U << 29, std::size_t{2} * 16 * 131'072,
    std::uint64_t{1} << 30,  false};
// 8 channels at 100 MHz, in chunks of 100 x 65,536 / 2 samples.
constexpr Stream kCapture{
    "logic_capture_2GiB",   "Ombe205B", BoardPart::kLogic, 100'000'000, 8, 1U << 31, 100 * 65'536 / 2,
    std::uint64_t{1} << 31, true};

// Of boardsim, which started this process: its resident memory now, or the most that it has had.
double SimulatorMemoryMiB(const std::string& field) {
  std::ifstream status(fmt::format("/proc/{}/status", getppid()));
  for (std::string name; status >> name;) {
    double kib = 0;
    if (name == field + ":" && status >> kib) return kib / 1024;
  }
  return 0;
}

// Writes the seconds and the growth of the peak memory of both sides, unless a byte was lost.
void MeasureInto(const Stream& stream, const char* report) {
  UsbBrasko manager(SystemBuses());
  const std::optional<std::string> name = FirstReadyBoard(manager);
  if (!name) return;

  const auto board = manager.FindDeviceByName(*name);
  const double host_before = PeakMemoryMiB();
  const double simulator_before = SimulatorMemoryMiB("VmRSS");
  const auto start = Clock::now();
  if (!Reader(*board, stream).ReadAll()) return;
  std::ofstream(report) << std::chrono::duration<double>(Clock::now() - start).count() << ' '
                        << PeakMemoryMiB() - host_before << ' ' << SimulatorMemoryMiB("VmHWM") - simulator_before;
}

// The measuring is done by a second copy of this program, which boardsim starts.
void StreamThroughBoardsim(benchmark::State& state, const Stream& stream) {
  for (auto _ : state) {
    if (const char* report = std::getenv(kReportVariable)) {
      MeasureInto(stream, report);
      continue;
    }
    const test::TempFolder folder;
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command = fmt::format(
        "{}='{}' '{}/boardsim' --board {} --do 'pace 1 instant' --do 'logic 1 counter' -- '{}' "
        "--benchmark_filter={} >/dev/null 2>&1",
        kReportVariable, (folder / "report").string(), self.parent_path().string(), stream.board, self.string(),
        stream.name);
    double seconds = 0;
    double host_mib = 0;
    double simulator_mib = 0;
    if (std::system(command.c_str()) != 0 ||
        !(std::ifstream(folder / "report") >> seconds >> host_mib >> simulator_mib)) {
      state.SkipWithError("the stream did not arrive whole");
      break;
    }
    const double speed = static_cast<double>(stream.total_bytes) / seconds / 1e6;
    state.SetIterationTime(seconds);
    state.SetLabel(
        fmt::format("{:.0f} MB/s (target {:.0f}: {}), {:.1f} times USB 2.0, no byte lost, memory {:.0f} MiB "
                    "more in the simulator and {:.0f} MiB more in the host",
                    speed, kLeastMegabytesPerSecond, speed >= kLeastMegabytesPerSecond ? "met" : "MISSED",
                    speed / kUsb2MegabytesPerSecond, simulator_mib, host_mib));
  }
}

BENCHMARK_CAPTURE(StreamThroughBoardsim, recording, kRecording)
    ->Name(kRecording.name)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StreamThroughBoardsim, logic, kCapture)
    ->Name(kCapture.name)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane::benchmarks
