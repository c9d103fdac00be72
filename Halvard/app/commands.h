#pragma once

#include <vector>

#include "scopeui/scope_commands.h"
#include "shell/plot_commands.h"

/// Halvard's own commands, beside those of the shell, the plots and the oscilloscope.
namespace korvane::command {

/// The menu's "Pass/Fail". Nothing handles it: the dialog opens from the toolbar.
inline constexpr CommandId kPassFailItem = "pass_fail_item";

// Handled by the main window. The first four are also the names of the view kinds.
inline constexpr CommandId kWaveView = "wave_view";
inline constexpr CommandId kLissajousView = "lissajous_view";
inline constexpr CommandId kSpectrumView = "spectrum_view";
inline constexpr CommandId kCorrelationView = "correlation_view";
inline constexpr CommandId kReference = "reference";
inline constexpr CommandId kMeasure = "measure";
inline constexpr CommandId kVoltmeter = "voltmeter";
inline constexpr CommandId kHistoryFirst = "history_first";
inline constexpr CommandId kHistoryPrevious = "history_previous";
inline constexpr CommandId kHistoryNext = "history_next";
inline constexpr CommandId kHistoryLast = "history_last";

}  // namespace korvane::command

namespace korvane::halvard {

/// The texts, icons and shortcuts of all commands that the program declares.
std::vector<CommandInfo> CommandTable();

}  // namespace korvane::halvard
