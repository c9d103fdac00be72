// Every input is offered to every wave file reader: loaded for analysis, and converted to each format.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/file.h"
#include "platform/temp_file_mng.h"
#include "wavefile/convert/file_load.h"

using namespace korvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TempFileMng temp_files;
  static const std::filesystem::path folder = temp_files.GetTrackDirectory("fuzz");

  for (const std::string type : {"osc", "csv", "wav", "ref"}) {
    const auto source = folder / ("in." + type);
    auto file = File::Create(source);
    if (!file || !file->Write(std::as_bytes(std::span(data, size)))) std::abort();

    const Status loaded = AdvNFileLoad::LoadFrame(source, [&](WaveUpdateMsg& frame) {
      if (frame.sample_count() == 0 || frame.sample_count() > size || frame.sample_rate == 0) std::abort();
      return true;
    });
    if (!loaded && loaded.Message().empty()) std::abort();

    const ExportWindow window = size % 2 == 0 ? ExportWindow() : TrackRange{1e3, 1e6};
    for (const char* name : {"out.osc", "out.csv", "out.wav"}) {
      static_cast<void>(AdvNFileLoad::ConvertFile({.source = source, .target = folder / name, .window = window}));
      static_cast<void>(DeleteFile(folder / name));
    }
  }
  return 0;
}
