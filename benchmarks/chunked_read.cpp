// A gibibyte of the counting pattern, from a simulated board through the real libusb into a sample list.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include <cstring>
#include <fstream>
#include <future>

#include "device/board/device_manager.h"
#include "tests/support/temp_folder.h"

namespace korvane::benchmarks {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kName[] = "chunked_read_1GiB";
constexpr char kReportVariable[] = "KORVANE_STREAM_REPORT";
constexpr std::uint32_t kTotalBytes = 1 << 30;
constexpr std::size_t kChunkBytes = 1 << 20;
constexpr double kLeastMegabytesPerSecond = 32;
constexpr std::chrono::seconds kPatience{300};

// Asks for the stream, and checks every word of it.
class CountingReader final : public BoardListener {
 public:
  explicit CountingReader(BasicUsbDev& board) : board_(board) { board_.Attach(*this, BoardPart::kRecorder); }
  ~CountingReader() { board_.Detach(*this); }

  bool ReadAll() {
    OnDeviceReady();
    auto verdict = verdict_.get_future();
    return verdict.wait_for(kPatience) == std::future_status::ready && verdict.get();
  }

 private:
  void OnDeviceReady() override {
    if (board_.IdentifyWithCallback(*this) != BasicUsbDev::Claim::kGranted) return;
    board_.StartChunkedRead(list_, kChunkBytes, kTotalBytes);
    board_.PushBackCommand(
        {std::endian::little, BoardPart::kRecorder, kAllChannels, CommandCode::kAcquire, kTotalBytes});
  }

  bool OnChunkProgress(std::uint64_t received_bytes) override {
    std::uint32_t differences = 0;
    while (const auto chunk = list_->TakeChunk()) {
      for (std::size_t at = 0; at < chunk->bytes.size(); at += sizeof next_word_) {
        std::uint32_t word = 0;
        std::memcpy(&word, &chunk->bytes[at], sizeof word);
        differences |= word ^ next_word_++;
      }
    }
    const bool sound = differences == 0 && received_bytes == next_word_ * sizeof next_word_ && received_bytes != 0;
    if (!sound || received_bytes == kTotalBytes) verdict_.set_value(sound);
    return sound;
  }

  void OnCommandSent(CommandCode) override {}
  bool OnResponse(std::span<std::uint8_t>) override { return true; }
  void OnBoardLost() override {}

  BasicUsbDev& board_;
  std::shared_ptr<SampleList> list_ = std::make_shared<SampleList>();
  std::uint32_t next_word_ = 0;
  std::promise<bool> verdict_;
};

double PeakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

// Writes the seconds and the growth of the peak memory, unless a byte was lost.
void MeasureInto(const char* report) {
  std::promise<std::string> ready;
  UsbBrasko manager(SystemBuses());
  const Subscription notice = manager.AddNotice(static_cast<unsigned>(DeviceEvent::kReady),
                                                [&](DeviceEvent, const std::string& name) { ready.set_value(name); });
  manager.OpenPresentDevices();
  auto name = ready.get_future();
  if (name.wait_for(kPatience) != std::future_status::ready) return;

  const auto board = manager.FindDeviceByName(name.get());
  const double memory_before = PeakMemoryMiB();
  const auto start = Clock::now();
  if (!CountingReader(*board).ReadAll()) return;
  std::ofstream(report) << std::chrono::duration<double>(Clock::now() - start).count() << ' '
                        << PeakMemoryMiB() - memory_before;
}

// The measuring is done by a second copy of this program, which boardsim starts.
void ChunkedRead(benchmark::State& state) {
  for (auto _ : state) {
    if (const char* report = std::getenv(kReportVariable)) {
      MeasureInto(report);
      continue;
    }
    const test::TempFolder folder;
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command =
        fmt::format("{}='{}' '{}/boardsim' --board Ombe205 -- '{}' --benchmark_filter={} >/dev/null 2>&1",
                    kReportVariable, (folder / "report").string(), self.parent_path().string(), self.string(), kName);
    double seconds = 0;
    double memory_mib = 0;
    if (std::system(command.c_str()) != 0 || !(std::ifstream(folder / "report") >> seconds >> memory_mib)) {
      state.SkipWithError("the stream did not arrive whole");
      break;
    }
    const double speed = kTotalBytes / seconds / 1e6;
    state.SetIterationTime(seconds);
    state.SetLabel(fmt::format("{:.0f} MB/s (target {}: {}), no byte lost, {:.0f} MiB more memory", speed,
                               kLeastMegabytesPerSecond, speed >= kLeastMegabytesPerSecond ? "met" : "MISSED",
                               memory_mib));
  }
}

BENCHMARK(ChunkedRead)->Name(kName)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane::benchmarks
