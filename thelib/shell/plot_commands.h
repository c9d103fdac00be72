#pragma once

#include <functional>
#include <vector>

#include "shell/commands.h"

namespace korvane {

class ClrMngPlot;
class Settings;

/// The commands of the programs that show plots. A view handles them for its plot, so they are disabled while no view
/// is active.
namespace command {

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

}  // namespace command

/// The texts, icons and shortcuts of the commands above. A program may declare its own texts for some after these.
std::vector<CommandInfo> PlotCommandTable();

/// What the plot commands need besides the plot.
struct PlotCommandHooks {
  /// Keeps the cursor dialog's choices.
  Settings& settings;
  /// Whether frames are coming in. An area can be selected only in a trace that stands still.
  std::function<bool()> is_live;
  /// "Color Setting": the program's options at the page of the plot colours.
  std::function<void()> show_colors;
};

/// Lets `target` carry out, on `plot`, the selection and its zoom, the table, dots and vectors, the cursor dialog and
/// the colours. Both outlive the handlers.
void HandlePlotCommands(CommandTarget& target, ClrMngPlot& plot, const PlotCommandHooks& hooks);

}  // namespace korvane
