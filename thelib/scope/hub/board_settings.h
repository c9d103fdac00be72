#pragma once

#include <string_view>

#include "platform/settings.h"
#include "wave/source_wave.h"

// A board's oscilloscope settings, under names that begin with its display name. Bias and zoom are always kept; probe,
// coupling, inversion and trigger only with the setting memory.

namespace korvane {

/// What is missing or invalid stays as the source has it.
void LoadBoardSettings(const Settings& settings, std::string_view display_name, SourceWave& source);
void SaveBoardSettings(Settings& settings, std::string_view display_name, const SourceWave& source);

}  // namespace korvane
