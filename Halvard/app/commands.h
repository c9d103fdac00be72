#pragma once

#include <vector>

#include "shell/commands.h"

/// Halvard's own commands, beside those of the shell.
namespace korvane::command {

// Handled by the views.
inline constexpr CommandId kOpen = "open";
inline constexpr CommandId kSave = "save";
inline constexpr CommandId kSaveSelectArea = "save_select_area";
inline constexpr CommandId kCursor = "cursor";
inline constexpr CommandId kAreaSelection = "area_selection";
inline constexpr CommandId kAreaZoomIn = "area_zoom_in";
inline constexpr CommandId kMeasureDisplay = "measure_display";
inline constexpr CommandId kVectors = "vectors";
inline constexpr CommandId kDots = "dots";
inline constexpr CommandId kColorSetting = "color_setting";
inline constexpr CommandId kPassFail = "pass_fail";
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
inline constexpr CommandId kGenerator = "generator";
inline constexpr CommandId kCapture = "capture";
inline constexpr CommandId kPlayBack = "play_back";
inline constexpr CommandId kHistoryFirst = "history_first";
inline constexpr CommandId kHistoryPrevious = "history_previous";
inline constexpr CommandId kHistoryNext = "history_next";
inline constexpr CommandId kHistoryLast = "history_last";

}  // namespace korvane::command

namespace korvane::halvard {

/// The texts, icons and shortcuts of the commands above.
std::vector<CommandInfo> CommandTable();

}  // namespace korvane::halvard
