#pragma once

#include "shell/commands.h"

/// Pellan's own commands, beside those of the shell.
namespace korvane::pellan::command {

using namespace korvane::command;

// Handled by the views.
inline constexpr CommandId kCursorsOff = "cursors_off";
inline constexpr CommandId kTimeCursors = "time_cursors";
inline constexpr CommandId kValueCursors = "value_cursors";
inline constexpr CommandId kTrackCursors = "track_cursors";

// Handled by the main window.
inline constexpr CommandId kOpenFilter = "open";
inline constexpr CommandId kSaveFilter = "save";
inline constexpr CommandId kFirWindowDesign = "fir_window";
inline constexpr CommandId kFirFreqDesign = "fir_sampling";
inline constexpr CommandId kIirDesign = "iir";
inline constexpr CommandId kInfoBar = "info_bar";

// These open the views, and name their kinds and their icons.
inline constexpr CommandId kMagnitudeView = "view_magnitude";
inline constexpr CommandId kLogMagnitudeView = "view_log_magnitude";
inline constexpr CommandId kPhaseView = "view_phase";
inline constexpr CommandId kStepView = "view_step";
inline constexpr CommandId kImpulseView = "view_impulse";
inline constexpr CommandId kGroupDelayView = "view_group_delay";
inline constexpr CommandId kZeroPoleView = "view_zero_pole";

}  // namespace korvane::pellan::command
