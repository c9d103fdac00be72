#include "wavefile/formats/file_factory.h"

#include <algorithm>

#include "wavefile/formats/source_files.h"
#include "wavefile/formats/wav_file.h"
#include "wavefile/lower_case.h"

namespace korvane {

std::string WaveFileType(const std::filesystem::path& path) {
  constexpr std::size_t kLetters = 3;
  const std::string text = path.string();
  return LowerCase(text.substr(text.size() - std::min(text.size(), kLetters)));
}

std::unique_ptr<AdvBasicFile> CreateAdvFile(std::string_view extension) {
  if (LowerCase(extension) == "wav") return std::make_unique<AdvWaveFile>();
  return CreateAdvSourceFile(extension, false);
}

std::unique_ptr<AdvBasicFile> CreateAdvSourceFile(std::string_view extension, bool replay,
                                                  const MeasureSettings& settings) {
  const std::string type = LowerCase(extension);
  if (type == "osc") return replay ? std::make_unique<AdvOscSourceFile>(settings) : std::make_unique<AdvOscFile>();
  if (type == "csv") return replay ? std::make_unique<AdvCsvSourceFile>(settings) : std::make_unique<AdvCsvFile>();
  if (type == "ref" && replay) return std::make_unique<AdvRefFile>();
  return nullptr;
}

}  // namespace korvane
