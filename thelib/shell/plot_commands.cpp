#include "shell/plot_commands.h"

#include <QCoreApplication>

#include "plot/base/clr_mng_plot.h"
#include "shell/cursor_dialog.h"

namespace korvane {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("PlotCommands", text); }

void HandleDrawStyle(CommandTarget& target, CommandId command, ClrMngPlot& plot, unsigned style) {
  target.Handle(
      command, [&plot, style] { plot.SetDrawStyle(style); },
      [&plot, style] {
        return CommandState{.enabled = (plot.GetDrawStyleMask() & style) != 0,
                            .checked = (plot.GetDrawStyle() & style) != 0};
      });
}

}  // namespace

std::vector<CommandInfo> PlotCommandTable() {
  using namespace command;
  return {
      {kOpen, tr("Open(&O)"), "open", tr("Open a wave file for analysis"), QKeySequence::Open, tr("Open")},
      {kSave, tr("Save(&S)"), "save", tr("Save the window as a picture, or its traces as a table"), QKeySequence::Save,
       tr("Save")},
      {kSaveSelectArea, tr("Save Select Area"), {}, tr("Save the selected stretch of the traces as a table")},
      {kCursor, tr("Cursor"), "cursor", tr("Measure with two cursors")},
      {kAreaSelection, tr("Area Selection"), "area_selection", tr("Select a stretch of a stopped or paused trace")},
      {kAreaZoomIn, tr("Area Zomm In"), "area_zoom", tr("Zoom to the selected stretch")},
      {kMeasureDisplay, tr("Measure Display"), "measure_display", tr("Show or hide the readings")},
      {kVectors, tr("Vectors"), "vectors", tr("Join the samples with lines")},
      {kDots, tr("Dots"), "dots", tr("Draw the samples as points"), {}, tr("Sample Points")},
      {kColorSetting, tr("Color Setting"), "colour", tr("Choose the colours of the plots"), {}, tr("Color")},
  };
}

void HandlePlotCommands(CommandTarget& target, ClrMngPlot& plot, const PlotCommandHooks& hooks) {
  using namespace command;
  target.Handle(
      kAreaZoomIn, [&plot] { plot.ZoomToSelection(); },
      [&plot] { return CommandState{.enabled = plot.HasSelection()}; });
  target.Handle(
      kAreaSelection, [&plot] { plot.SetAreaSelection(!plot.IsAreaSelection()); },
      [&plot, is_live = hooks.is_live] {
        const bool possible = plot.CanSelectArea() && !is_live();
        return CommandState{.enabled = possible, .checked = possible && plot.IsAreaSelection()};
      });
  target.Handle(
      kMeasureDisplay, [&plot] { plot.ShowTable(!plot.IsTableShown()); },
      [&plot] { return CommandState{.checked = plot.IsTableShown()}; });
  HandleDrawStyle(target, kDots, plot, kDrawSamplePoints);
  HandleDrawStyle(target, kVectors, plot, kDrawVectors);
  target.Handle(kCursor, [&settings = hooks.settings, &plot] { CCursorTrackDlg(settings, plot).exec(); });
  target.Handle(kColorSetting, hooks.show_colors);
}

}  // namespace korvane
