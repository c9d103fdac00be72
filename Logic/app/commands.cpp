#include "Logic/app/commands.h"

#include <QCoreApplication>

namespace korvane::logic {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("korvane::logic::CMainFrame", text); }

}  // namespace

std::vector<CommandInfo> CommandTable() {
  using namespace command;
  return {
      {kOpen, tr("Open(&O)"), "open", tr("Open a logic capture file"), QKeySequence::Open, tr("Open")},
      {kSave, tr("Save(&S)"), "save", tr("Save the capture as a file, or the plot as a picture"), QKeySequence::Save,
       tr("Save")},
      {kSaveSelectArea, tr("Save Select Area"), {}, tr("Save the selected stretch of the capture as a table")},
      {kAreaSelection, tr("Area Selection"), "area_selection", tr("Select a stretch of the capture")},
      {kZoomIn, tr("Horizontal Zomm In"), "zoom_in", tr("Halve the time span about the last point pressed")},
      {kZoomOut, tr("Horizontal Zomm Out"), "zoom_out", tr("Double the time span about the last point pressed")},
      {kMoveLater, tr("Left Move"), "move_left", tr("Move the traces to the left by one pixel")},
      {kMoveEarlier, tr("Right Move"), "move_right", tr("Move the traces to the right by one pixel")},
      {kDragMeasure, tr("Drag and Measure"), "measure",
       tr("Drag the traces with the mouse, and hold the button on a pulse to measure it")},
      {kValueCursor, tr("Value Cursor"), "cursor", tr("Show the value of all channels under the pointer")},
  };
}

}  // namespace korvane::logic
