#pragma once

#include <filesystem>
#include <memory>

#include "dsp/filter/basic_filter.h"
#include "platform/status.h"

namespace korvane {

/// The kind of filter that a file claims to hold, from its first four bytes; kNone if it cannot be read.
FilterKind DetectFilterFileType(const std::filesystem::path& path);

/// Loads a filter file into a new object of the class that fits it.
Result<std::shared_ptr<CBasicFilter>> LoadFilter(const std::filesystem::path& path,
                                                 FilterLanguage language = FilterLanguage::kEnglish);

}  // namespace korvane
