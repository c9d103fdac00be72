// How much memory a conversion of a long recording takes beside the program: it must not grow with the file.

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
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int8_t>(100 * std::sin(0.001 * i));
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
  constexpr double kQuarterNs = kRecordingBytes / 2 / 4 * (1e9 / kRateHz);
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

}  // namespace
}  // namespace korvane::benchmarks
