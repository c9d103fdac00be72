#pragma once

#include <vector>

#include "scopeui/scope_commands.h"
#include "shell/plot_commands.h"

/// Lumet's own commands, beside those of the shell, the plots and the oscilloscope.
namespace korvane::command {

// Handled by the main window.
inline constexpr CommandId kControlPanel = "control_panel";
inline constexpr CommandId kFullScreen = "full_screen";
inline constexpr CommandId kMeasure = "measure";
// Handled by the oscilloscope.
inline constexpr CommandId kMath = "math";
inline constexpr CommandId kReference = "reference";

}  // namespace korvane::command

namespace korvane::lumet {

/// The kinds of view, which are also their names in the saved layout.
inline constexpr char kOscilloscopeKind[] = "oscilloscope";
inline constexpr char kSpectrumKind[] = "spectrum";
inline constexpr char kLissajousKind[] = "lissajous";

/// The texts, icons and shortcuts of all commands that the program declares.
std::vector<CommandInfo> CommandTable();

}  // namespace korvane::lumet
