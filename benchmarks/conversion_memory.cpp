// How much memory a conversion of a long recording or logic capture takes beside the program: it must not grow with
// the file.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "logicmng/files/logic_convert.h"
#include "tests/support/temp_folder.h"
#include "wavefile/convert/file_load.h"
#include "wavefile/convert/sample_stretch.h"
#include "wavefile/formats/osc_file.h"

namespace korvane::benchmarks {
namespace {

constexpr std::uint64_t kRecordingBytes = std::uint64_t{2} << 30;
constexpr std::uint32_t kRateHz = 1'000'000;
constexpr double kMostMegabytes = 100;
constexpr double kBytesPerKibibyte = 1024;
constexpr double kBytesPerMegabyte = 1e6;

/// A line of /proc/self/status such as "VmHWM:  1234 kB", in bytes.
double StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string name; status >> name;) {
    double kibibytes = 0;
    if (name == field + ":" && status >> kibibytes) return kibibytes * kBytesPerKibibyte;
    status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  throw std::runtime_error("/proc/self/status lacks " + field);
}

/// How far the resident memory rises above where it stands now while `job` runs.
template <class Job>
double GrowthOfMemory(Job job) {
  const double before = StatusBytes("VmRSS");
  std::ofstream("/proc/self/clear_refs") << "5";  // starts the peak anew
  job();
  return StatusBytes("VmHWM") - before;
}

/// Two 8-bit channels of a slow sine, as a recorder writes them: one block at a time.
void WriteRecording(const std::filesystem::path& path) {
  std::vector<std::int8_t> samples(2 * kBinaryBlock);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int8_t>(100 * std::sin(0.001 * static_cast<double>(i)));
  WaveUpdateMsg block({.sample_rate = kRateHz, .channel_count = 2, .bits_per_sample = 8}, SampleFormat::kInt8,
                      std::span(samples));
  block.AddChannel(ChannelStatus::kFirstFrame, kChannel1);
  block.AddChannel(ChannelStatus::kFirstFrame, kChannel2);
  AdvOscFile file;
  bool sound = file.OpenWrite(path).IsOk();
  for (std::uint64_t done = 0; sound && done < kRecordingBytes; done += samples.size()) {
    sound = file.WriteFrame(block).IsOk();
  }
  if (!file.CloseWrite() || !sound) throw std::runtime_error("the recording could not be written");
}

/// Converts a 2 GiB recording whole to `.osc`, and a quarter of it to `.wav`, which is read twice for its peak.
void ConvertRecording(benchmark::State& state) {
  const test::TempFolder folder;
  const auto recording = folder / "recording.osc";
  WriteRecording(recording);
  // A quarter of the samples of one channel.
  constexpr std::uint64_t kQuarter = kRecordingBytes / 2 / 4;
  constexpr double kQuarterNs = static_cast<double>(kQuarter) * (1e9 / kRateHz);
  const FileConversion conversions[] = {
      {.source = recording, .target = folder / "copy.osc"},
      {.source = recording, .target = folder / "part.wav", .window = TrackRange{0, kQuarterNs}}};
  for (auto _ : state) {
    std::vector<std::string> results;
    double largest = 0;
    for (const FileConversion& conversion : conversions) {
      Status converted;
      const double growth = GrowthOfMemory([&] { converted = AdvNFileLoad::ConvertFile(conversion); });
      if (!converted) {
        state.SkipWithError(converted.Message().c_str());
        return;
      }
      largest = std::max(largest, growth);
      results.push_back(
          fmt::format("{} {:.1f} MB", conversion.target.extension().string(), growth / kBytesPerMegabyte));
      static_cast<void>(DeleteFile(conversion.target));
    }
    state.SetLabel(fmt::format("{} more memory (target {} MB: {})", fmt::join(results, ", "), kMostMegabytes,
                               largest / kBytesPerMegabyte < kMostMegabytes ? "met" : "MISSED"));
  }
}

BENCHMARK(ConvertRecording)->Name("convert_2GiB")->Iterations(1)->Unit(benchmark::kSecond);

/// A logic capture of the longest length that a board takes, 2,000 M samples of 16 lines at 100 MHz with a change every
/// 256 samples, saved as `.logic` and as CSV and loaded again: beyond its records, memory must not grow with it.
void LogicFiles(benchmark::State& state) {
  constexpr std::uint64_t kSamples = 2'097'152'000;
  constexpr std::uint32_t kEvery = 256;
  const test::TempFolder folder;
  LogicMemFileCp capture("capture", {.channel_count = 16, .sample_rate = 100'000'000});
  capture.info().FillMissingChannels();
  for (std::uint64_t index = 0; index < kSamples; index += kEvery) {
    capture.Append({static_cast<std::uint32_t>(index / kEvery) & 0xFFFF, static_cast<std::uint32_t>(index)});
  }
  capture.Append({static_cast<std::uint32_t>((kSamples - 1) / kEvery) & 0xFFFF, kSamples - 1});
  const double records_bytes = static_cast<double>(capture.RecordCount() * sizeof(TransitionRecord));
  for (auto _ : state) {
    std::vector<std::string> results;
    double largest = 0;
    const auto measure = [&](const std::string& what, double growth, const Status& status) {
      if (!status) throw std::runtime_error(status.Message());
      largest = std::max(largest, growth);
      results.push_back(fmt::format("{} {:.1f} MB", what, growth / kBytesPerMegabyte));
    };
    Status status;
    measure(".logic",
            GrowthOfMemory([&] { status = AdvNLogicFileConver::Convert(capture, {.path = folder / "a.logic"}); }),
            status);
    measure(".csv", GrowthOfMemory([&] { status = AdvNLogicFileConver::Convert(capture, {.path = folder / "a.csv"}); }),
            status);
    std::unique_ptr<LogicMemFileCp> loaded;
    const double load_growth = GrowthOfMemory([&] {
      Result<LoadedLogicFile> file = AdvNLogicFileLoad::Load(folder / "a.logic");
      status = file ? Status() : file.GetStatus();
      if (file) loaded = std::move(file->capture);
    });
    if (loaded && loaded->RecordCount() != capture.RecordCount()) status = Status::Failure("the load lost records");
    measure("load beyond the records", load_growth - records_bytes, status);
    state.SetLabel(fmt::format("{} records of {:.0f} MB; {} more memory (target {} MB: {})", capture.RecordCount(),
                               records_bytes / kBytesPerMegabyte, fmt::join(results, ", "), kMostMegabytes,
                               largest / kBytesPerMegabyte < kMostMegabytes ? "met" : "MISSED"));
  }
}

BENCHMARK(LogicFiles)->Name("logic_files_2G")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace korvane::benchmarks
