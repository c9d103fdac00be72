// Opening a long recording must be bound by reading its bytes: streaming and summarising it against a plain read.

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "benchmarks/paired.h"
#include "platform/temp_file_mng.h"
#include "tests/support/temp_folder.h"
#include "wavefile/convert/file_load.h"
#include "wavefile/convert/streamed_tracks.h"
#include "wavefile/formats/osc_file.h"

namespace korvane::benchmarks {
namespace {

constexpr std::uint64_t kRecordingBytes = std::uint64_t{1} << 30;

/// Two 8-bit channels of a noisy sine, as a recorder writes them, made once for both sides.
class Recording {
 public:
  Recording() {
    std::vector<std::int8_t> samples(2 * kBinaryBlock);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] =
          static_cast<std::int8_t>(100 * std::sin(0.001 * static_cast<double>(i)) + static_cast<double>(i * 7919 % 11));
    }
    WaveUpdateMsg block({.sample_rate = 1'000'000, .channel_count = 2, .bits_per_sample = 8}, SampleFormat::kInt8,
                        std::span(samples));
    block.AddScaledChannel(ChannelStatus::kFirstFrame, kChannel1, 0.01, 0);
    block.AddScaledChannel(ChannelStatus::kFirstFrame, kChannel2, 0.02, -0.5);
    AdvOscFile file;
    bool sound = file.OpenWrite(path()).IsOk();
    for (std::uint64_t done = 0; sound && done < kRecordingBytes; done += samples.size()) {
      sound = file.WriteFrame(block).IsOk();
    }
    if (!file.CloseWrite() || !sound) throw std::runtime_error("the recording could not be written");
  }

  std::filesystem::path path() const { return folder_ / "recording.osc"; }

 private:
  test::TempFolder folder_;
};

const Recording& TheRecording() {
  static const Recording recording;
  return recording;
}

/// As a recorder's view opens a file: its channels become tracks that read their samples back from it. Deleting the
/// summaries, which happens when the file's tab is closed, is not counted.
void LoadAndSummarise(benchmark::State& state) {
  const auto path = TheRecording().path();
  for (auto _ : state) {
    auto temp_files = std::make_unique<TempFileMng>();
    auto store = std::make_unique<WaveMng>(temp_files.get(), BlockLimit::kUnlimited);
    const auto summarise = [&](WaveUpdateMsg& chunk) { return AppendChunkToTracks(*store, chunk, kBinaryBlock); };
    if (const auto streamed = AdvNFileLoad::LoadFile(path, summarise); !streamed) {
      state.SkipWithError(streamed.Message().c_str());
    }
    state.PauseTiming();
    store.reset();
    temp_files.reset();
    state.ResumeTiming();
  }
}

/// Into a buffer as aligned as a frame's, without which the copy out of the page cache can take five times as long.
void ReadPlainly(benchmark::State& state) {
  const auto path = TheRecording().path();
  std::vector<std::byte, LineAligned<std::byte>> buffer(2 * kBinaryBlock);
  for (auto _ : state) {
    const int descriptor = open(path.c_str(), O_RDONLY);
    while (read(descriptor, buffer.data(), buffer.size()) > 0) benchmark::ClobberMemory();
    close(descriptor);
  }
}

const bool kStream = Pair("load_summarise_osc", 2, LoadAndSummarise, {"plain read", ReadPlainly});

}  // namespace
}  // namespace korvane::benchmarks
