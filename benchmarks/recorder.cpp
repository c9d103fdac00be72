// The recorder's costs that grow with a recording: what its host side does with the stream, against the raw stream
// from the same simulated board, and a repaint of a long recording, against that of a short one.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include <condition_variable>
#include <ctime>
#include <fstream>
#include <future>

#include "Recorder/record/record_centre.h"
#include "Recorder/views/record_plot.h"
#include "benchmarks/paired.h"
#include "benchmarks/stream_reader.h"
#include "device/board/device_manager.h"
#include "platform/settings.h"
#include "platform/temp_file_mng.h"
#include "plot/plot_colors.h"
#include "simulator/bench.h"
#include "tests/support/temp_folder.h"
#include "wavefile/blocks/min_max.h"
#include "wavefile/manager/file_mng.h"

namespace korvane::benchmarks {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kReportVariable[] = "KORVANE_RECORDER_REPORT";
constexpr std::chrono::seconds kPatience = kStreamPatience;
// Two channels at 16 MHz, the least that the host must keep up with, 32 MB/s, ten times over.
constexpr std::uint32_t kRateHz = 16'000'000;
constexpr std::uint64_t kSamples = std::uint64_t{1} << 28;  // of each channel: 512 MiB in all
constexpr std::uint64_t kBytes = 2 * kSamples;
constexpr std::size_t kChunkBytes = std::size_t{2} * 16 * 131'072;
constexpr double kLeastMegabytesPerSecond = 10 * 32;
constexpr double kMostRatio = 1.5;

/// The raw stream, drained as it arrives: what the board and libusb cost without the recorder.
constexpr Stream kRawStream{"record_stream_512MiB",
                            "Ombe205X",
                            BoardPart::kRecorder,
                            kRateHz,
                            2,
                            static_cast<std::uint32_t>(kSamples),
                            kChunkBytes,
                            kBytes,
                            false};

/// The recorder's own road: its source, the file and the tracks with their summaries, on the stream's thread. Takes
/// `samples` of each of `channels` at 16 MHz, and deletes the recording when it has arrived whole.
double RecordSeconds(UsbBrasko& manager, const std::string& name, const std::filesystem::path& folder, int channels = 2,
                     std::uint64_t samples = kSamples) {
  MemorySettings settings;
  FileMngCenter files;
  files.SetDirectory(folder);
  TempFileMng temp_files;
  recorder::JlyMngCenter centre(settings, manager, files, temp_files);
  centre.files().LoadDirectories(settings);
  centre.files().Rescan();
  std::promise<std::string> ended;
  centre.SetNotices({.ended = [&](const std::string&, const std::string& message) { ended.set_value(message); }});
  if (!centre.SelectDevice(name)) return 0;
  recorder::BasicJlyUsbWave& source = *centre.source();
  source.SetChannelCount(channels);
  source.SendSampleRate(kRateHz);
  source.SetSampleLength(samples);
  const std::time_t now = std::time(nullptr);
  std::tm start{};
  localtime_r(&now, &start);
  const auto begin = Clock::now();
  if (!centre.StartRecord(start)) return 0;
  auto message = ended.get_future();
  if (message.wait_for(kPatience) != std::future_status::ready || !message.get().empty()) return 0;
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  const std::filesystem::path path = centre.GetRecordPath();
  const bool whole = std::filesystem::file_size(path) > samples * static_cast<std::uint64_t>(channels);
  std::filesystem::remove(path);
  return whole ? seconds : 0;
}

// Runs in the copy of this program that boardsim starts: the raw stream first, then the recording.
void MeasureInto(const char* report) {
  UsbBrasko manager(SystemBuses());
  const std::optional<std::string> name = FirstReadyBoard(manager);
  if (!name) return;
  const std::string& board = *name;

  auto start = Clock::now();
  if (!Reader(*manager.FindDeviceByName(board), kRawStream).ReadAll()) return;
  const double raw = std::chrono::duration<double>(Clock::now() - start).count();
  const test::TempFolder folder;
  const double before = PeakMemoryMiB();
  const double ours = RecordSeconds(manager, board, folder.Path());
  if (ours == 0) return;
  std::ofstream(report) << raw << ' ' << ours << ' ' << PeakMemoryMiB() - before;
}

void RecordThroughBoardsim(benchmark::State& state) {
  for (auto _ : state) {
    if (const char* report = std::getenv(kReportVariable)) {
      MeasureInto(report);
      continue;
    }
    const test::TempFolder folder;
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command = fmt::format(
        "{}='{}' '{}/boardsim' --board Ombe205X --do 'pace 1 instant' -- '{}' --benchmark_filter=record_stream "
        ">/dev/null 2>&1",
        kReportVariable, (folder / "report").string(), self.parent_path().string(), self.string());
    double raw = 0;
    double ours = 0;
    double host_mib = 0;
    if (std::system(command.c_str()) != 0 || !(std::ifstream(folder / "report") >> raw >> ours >> host_mib)) {
      state.SkipWithError("the recording did not arrive whole");
      break;
    }
    const double speed = static_cast<double>(kBytes) / ours / 1e6;
    const double ratio = ours / raw;
    state.SetIterationTime(ours);
    state.SetLabel(
        fmt::format("{:.0f} MB/s (target {:.0f}: {}), {:.2f} of the raw stream's time (target {:.1f}: {}), "
                    "host memory {:.0f} MiB more",
                    speed, kLeastMegabytesPerSecond, speed >= kLeastMegabytesPerSecond ? "met" : "MISSED", ratio,
                    kMostRatio, ratio <= kMostRatio ? "met" : "MISSED", host_mib));
  }
}

BENCHMARK(RecordThroughBoardsim)
    ->Name("record_stream_512MiB")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// One channel's second at 16 MHz, 16 MB, through the recorder's road from a simulated board in this process: what the
/// host spends on a second of data, against the 0.4 s that the cable takes for it. The simulated board's own work
/// counts too, so ours is the more.
void RecordChannelSecond(benchmark::State& state) {
  simulator::Bench bench;
  bench.Plug("Ombe205X");
  UsbBrasko manager(bench.buses());
  const std::optional<std::string> name = FirstReadyBoard(manager);
  const test::TempFolder folder;
  for (auto _ : state) {
    if (!name || RecordSeconds(manager, *name, folder.Path(), 1, kRateHz) == 0) {
      state.SkipWithError("the recording did not arrive whole");
      break;
    }
  }
}

// The cable's time for a second of one channel: 16 MB at 40 MB/s. The host must keep ten times the 32 MB/s of two
// channels, 320 MB/s, so its cost may be 40 / 320 of the cable's time.
const bool kChannelSecond =
    Pair("record_channel_second_16MHz", kUsb2MegabytesPerSecond / kLeastMegabytesPerSecond, RecordChannelSecond,
         {"cable, 16 MB at 40 MB/s", {}, kRateHz / kUsb2MegabytesPerSecond / 1e3});

/// A plot of a two-channel recording of that many samples, summarised as the recorder summarises it, without the
/// file: drawing it whole reads summaries only.
class LongRecording {
 public:
  explicit LongRecording(std::uint64_t samples) {
    constexpr std::uint64_t kRate = 16'000'000;
    constexpr std::uint64_t kBlock = std::uint64_t{8} * 131'072;
    for (const int id : {kChannel1, kChannel2}) {
      WaveTrackInfo info(SampleFormat::kDouble, id, kRate);
      info.storage = TrackStorage::kDisk;
      info.label = name_;
      info.file_backed = true;
      store_.AddTrack(name_ + (id == kChannel1 ? "CH1" : "CH2"), kBlock, info, 0,
                      static_cast<double>(kBlock) / kRate * 1e9);
    }
    std::vector<MinMax> fine(kBlock / kFineGroup);
    for (std::size_t i = 0; i < fine.size(); ++i) {
      const double low = std::round(100 + 50 * std::sin(0.01 * static_cast<double>(i)));
      fine[i] = {low, low + 40};
    }
    const CodeScale scale{.format = SampleFormat::kUint8, .calibration = {.gain = 0.08, .offset = -10}};
    for (std::uint64_t done = 0; done < samples; done += kBlock) {
      for (const char* channel : {"CH1", "CH2"}) {
        store_.AppendExtremesToTrack(name_ + channel, kBlock, fine, scale);
      }
    }
    plot_.SetWaveMng(&store_);
    plot_.SetLines({{name_ + "CH1", "CH1", 1}, {name_ + "CH2", "CH2", 1}});
    plot_.resize(1920, 1080);
    const std::optional<TrackRange> range = store_.GetGroupXRange(name_);
    whole_ = {range->start, range->end};
  }

  /// Of the whole recording, its last sample in or out, so that no envelope comes from a cache.
  void Repaint() {
    odd_ = !odd_;
    plot_.SetTimeAxisRange({whole_.low, whole_.high - (odd_ ? 100 : 0)});
    benchmark::DoNotOptimize(plot_.RenderPicture());
  }

 private:
  const std::string name_ = "/recordings/long.osc";
  TempFileMng temp_files_;
  WaveMng store_{&temp_files_, BlockLimit::kUnlimited};
  PlotClrMng colors_;
  recorder::ProfessionalRecordMultPlot plot_{colors_, QString::fromStdString(name_)};
  AxisRange whole_;
  bool odd_ = false;
};

Body Repaint(std::uint64_t samples) {
  return [samples](benchmark::State& state) {
    LongRecording recording(samples);
    for (auto _ : state) recording.Repaint();
  };
}

const bool kRepaint = Pair("record_repaint_4G", 1.5, Repaint(4'194'304'000), {"1M samples", Repaint(1'048'576)});

}  // namespace
}  // namespace korvane::benchmarks
