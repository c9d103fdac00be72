#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/status.h"

namespace korvane {

/// Samples per channel. Longer recordings are for the data recorder.
inline constexpr std::uint64_t kMaxAnalysisSamples = 2'097'152;

/// Whether the views can take the file as one frame: it is readable and not too long. Any ending but "osc" counts as
/// CSV.
Status CheckFileForAnalysis(const std::filesystem::path& path);

}  // namespace korvane
