#pragma once

#include <vector>

#include "shell/plot_commands.h"

/// The recorder's own commands, beside those of the shell and the plots.
namespace korvane::command {

inline constexpr CommandId kWaveContrast = "wave_contrast";
inline constexpr CommandId kAutoLayers = "auto_layers";
inline constexpr CommandId kSynchronizedTimeline = "synchronized_timeline";

}  // namespace korvane::command

namespace korvane::recorder {

/// The texts, icons and shortcuts of all commands that the program declares.
std::vector<CommandInfo> CommandTable();

}  // namespace korvane::recorder
