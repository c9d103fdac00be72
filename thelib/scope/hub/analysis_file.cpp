#include "scope/hub/analysis_file.h"

#include "wavefile/formats/file_factory.h"

namespace korvane {

Status CheckFileForAnalysis(const std::filesystem::path& path) {
  const auto file = CreateAdvFile(WaveFileType(path) == "osc" ? "osc" : "csv");
  if (Status opened = file->OpenRead(path); !opened) return opened;
  if (file->GetSampleCount() > kMaxAnalysisSamples) {
    return Status::Failure("File too large, please using recoder open it!");
  }
  return {};
}

}  // namespace korvane
