#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "wave/measure/measure_settings.h"
#include "wavefile/formats/adv_basic_file.h"

namespace korvane {

/// What decides the type of a wave file: the last three characters of its path, in lower case.
std::string WaveFileType(const std::filesystem::path& path);

/// For "osc", "csv" and "wav", in any case; else null.
std::unique_ptr<AdvBasicFile> CreateAdvFile(std::string_view extension);

/// A reader for "osc" or "csv", in any case; else null. With `replay` it measures what it reads, and there is also
/// one for "ref", which does not.
std::unique_ptr<AdvBasicFile> CreateAdvSourceFile(std::string_view extension, bool replay,
                                                  const MeasureSettings& settings = {});

}  // namespace korvane
