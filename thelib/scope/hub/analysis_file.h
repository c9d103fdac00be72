#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/status.h"
#include "wavefile/convert/file_load.h"

namespace korvane {

/// Samples per channel. Longer recordings are for the data recorder.
inline constexpr std::uint64_t kMaxAnalysisSamples = kMaxFrameSamples;

/// Whether the views can take the file as one frame: it is readable and not too long. Any ending but "osc" counts as
/// CSV.
Status CheckFileForAnalysis(const std::filesystem::path& path);

}  // namespace korvane
