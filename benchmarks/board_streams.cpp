// A recording and a logic capture, from a simulated board through the real libusb into a sample list, as fast as the
// board can send them. What counts is the speed, and that neither side keeps what it has passed on.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <future>

#include "benchmarks/paired.h"
#include "device/board/device_manager.h"
#include "tests/support/temp_folder.h"

namespace korvane::benchmarks {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kReportVariable[] = "KORVANE_STREAM_REPORT";
constexpr double kLeastMegabytesPerSecond = 200;
constexpr std::chrono::seconds kPatience{300};
constexpr std::size_t kStaleBytes = 2048;

struct Stream {
  const char* name;
  const char* board;
  BoardPart part;
  std::uint32_t rate_hz;
  std::uint32_t setting;  ///< Of command 130: the recorder's channels, or the logic part's width.
  std::uint32_t count;    ///< Samples of each channel.
  std::size_t chunk_bytes;
  std::uint64_t total_bytes;
  bool counts;  ///< A logic counter behind stale bytes, whose every byte is checked.
};

// Both channels at 16 MHz, in chunks of the host's size: 16 x 131,072 samples of each.
constexpr Stream kRecording{
    "recording_stream_1GiB", "Ombe205X", BoardPart::kRecorder, 16'000'000, 2, 1U << 29, 2 * 16 * 131'072,
    std::uint64_t{1} << 30,  false};
// 8 channels at 100 MHz, in chunks of 100 x 65,536 / 2 samples.
constexpr Stream kCapture{
    "logic_capture_2GiB",   "Ombe205B", BoardPart::kLogic, 100'000'000, 8, 1U << 31, 100 * 65'536 / 2,
    std::uint64_t{1} << 31, true};

/// Starts the stream and drains it.
class Reader final : public BoardListener {
 public:
  Reader(BasicUsbDev& board, const Stream& stream) : board_(board), stream_(stream) {
    board_.Attach(*this, stream_.part);
  }
  ~Reader() { board_.Detach(*this); }

  bool ReadAll() {
    OnDeviceReady();
    auto verdict = verdict_.get_future();
    return verdict.wait_for(kPatience) == std::future_status::ready && verdict.get();
  }

 private:
  void OnDeviceReady() override {
    if (board_.IdentifyWithCallback(*this) != BasicUsbDev::Claim::kGranted) return;
    const std::endian order = board_.info()->CommandByteOrder();
    const auto command = [&](CommandCode code, std::uint32_t value) {
      board_.PushBackCommand({order, stream_.part, kAllChannels, code, value});
    };
    command(CommandCode::kPrepare, 0);
    command(CommandCode::kStart, 0);
    command(CommandCode::kStreamWidth, stream_.setting);
    board_.PushBackCommand({order, stream_.part, kAllChannels, CommandCode::kSampleRate, 4, stream_.rate_hz});
    board_.PushBackCommand({order, stream_.part, kAllChannels, CommandCode::kAcquire, stream_.count},
                           {.stream = StreamRead{list_, stream_.chunk_bytes, stream_.total_bytes}});
  }

  bool OnChunkProgress(std::uint64_t received_bytes) override {
    while (const auto chunk = list_->TakeChunk()) {
      sound_ = sound_ && chunk->index == chunks_++;
      if (stream_.counts) Check(chunk->bytes);
      checked_ += chunk->bytes.size();
    }
    const bool sound = sound_ && received_bytes == checked_ && received_bytes != 0;
    if (!sound || received_bytes == stream_.total_bytes) verdict_.set_value(sound);
    if (!sound || received_bytes == stream_.total_bytes)
      board_.PushFrontCommand({std::endian::little, stream_.part, kAllChannels, CommandCode::kStop, 0});
    return sound;
  }

  // Sample n behind the stale bytes is n, cut to a byte.
  void Check(const std::vector<std::uint8_t>& bytes) {
    std::uint8_t differences = 0;
    const std::size_t start = checked_ < kStaleBytes ? kStaleBytes - checked_ : 0;
    for (std::size_t at = start; at < bytes.size(); ++at) {
      differences |= static_cast<std::uint8_t>(bytes[at] ^ (checked_ + at - kStaleBytes));
    }
    sound_ = sound_ && differences == 0;
  }

  void OnCommandSent(CommandCode) override {}
  bool OnResponse(std::span<std::uint8_t>) override { return true; }
  void OnBoardLost() override {}

  BasicUsbDev& board_;
  const Stream& stream_;
  std::shared_ptr<SampleList> list_ = std::make_shared<SampleList>();
  std::uint64_t checked_ = 0;
  std::uint64_t chunks_ = 0;
  bool sound_ = true;
  std::promise<bool> verdict_;
};

double PeakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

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
  std::promise<std::string> ready;
  UsbBrasko manager(SystemBuses());
  const Subscription notice = manager.AddNotice(static_cast<unsigned>(DeviceEvent::kReady),
                                                [&](DeviceEvent, const std::string& name) { ready.set_value(name); });
  manager.OpenPresentDevices();
  auto name = ready.get_future();
  if (name.wait_for(kPatience) != std::future_status::ready) return;

  const auto board = manager.FindDeviceByName(name.get());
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
