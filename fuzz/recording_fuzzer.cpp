// Every input is opened as a recording is: streamed chunk by chunk as an `.osc` and as a `.csv` file into the tracks
// of a plot, which then draws them and reads their samples back. Nothing may reach beyond what the file holds.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/temp_file_mng.h"
#include "wavefile/convert/file_load.h"
#include "wavefile/convert/sample_stretch.h"
#include "wavefile/convert/streamed_tracks.h"

using namespace korvane;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

/// What a plot asks of the tracks, over their whole length and over a sliver of it.
void Draw(const WaveMng& store, std::uint64_t most_samples) {
  for (const std::string& name : store.GetTrackNames()) {
    Check(store.GetTrackLength(name) <= most_samples);
    const std::optional<TrackRange> range = store.GetTrackXRange(name);
    if (!range) continue;
    for (const auto& [from, to] : {std::pair(range->start, range->end), std::pair(range->end / 3, range->end / 2.9)}) {
      plotpoints points(640);
      points.x_from = from;
      points.x_to = to;
      if (!store.BuildTrackPoints(name, points)) continue;
      Check(points.count >= 0 && points.count <= points.capacity());
      static_cast<void>(store.GetTrackValueAt(name, 320));
    }
    std::vector<double> samples(4096);
    const std::size_t read = store.ReadTrackBlock(name, samples, store.GetTrackLength(name) / 2);
    Check(read <= samples.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TempFileMng temp_files;
  static const std::filesystem::path folder = temp_files.GetTrackDirectory("fuzz");

  for (const std::string type : {"osc", "csv"}) {
    const auto source = folder / ("in." + type);
    auto file = File::Create(source);
    if (!file || !file->Write(std::as_bytes(std::span(data, size))) || !file->Close()) std::abort();

    WaveMng store(&temp_files, BlockLimit::kUnlimited);
    std::uint64_t delivered = 0;
    const Result<StreamedFile> loaded = AdvNFileLoad::LoadFile(source, [&](WaveUpdateMsg& chunk) {
      chunk.name = source.string();
      Check(chunk.sample_count() <= kBinaryBlock);
      delivered += chunk.sample_count();
      Check(delivered <= size);
      AppendChunkToTracks(store, chunk, kBinaryBlock);
      return true;
    });
    if (!loaded) Check(!loaded.Message().empty());
    if (loaded) Check(loaded->samples <= size);
    Draw(store, size);
  }
  return 0;
}
