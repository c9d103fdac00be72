#pragma once

#include <vector>

#include "shell/plot_commands.h"

/// The logic analyser's commands, beside the shell's and the plots' "Open", "Save", "Save Select Area" and "Area
/// Selection".
namespace korvane::command {

// Handled by the view, for the active tab.
inline constexpr CommandId kZoomIn = "zoom_in";
inline constexpr CommandId kZoomOut = "zoom_out";
inline constexpr CommandId kMoveLater = "move_later";
inline constexpr CommandId kMoveEarlier = "move_earlier";
inline constexpr CommandId kDragMeasure = "drag_measure";
inline constexpr CommandId kValueCursor = "value_cursor";

// The toggles of the main window's panes and toolbars.
inline constexpr CommandId kCapturePane = "capture_pane";
inline constexpr CommandId kFilePane = "file_pane";
inline constexpr CommandId kStandardBar = "standard_bar";
inline constexpr CommandId kZoomBar = "zoom_bar";
inline constexpr CommandId kTrackingBar = "tracking_bar";

}  // namespace korvane::command

namespace korvane::logic {

/// The texts, icons and shortcuts of the commands that the view handles.
std::vector<CommandInfo> CommandTable();

}  // namespace korvane::logic
