#include "Lumet/app/commands.h"

#include <QCoreApplication>

namespace korvane::lumet {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("korvane::lumet::CMainFrame", text); }

}  // namespace

std::vector<CommandInfo> CommandTable() {
  using namespace command;
  std::vector<CommandInfo> table = PlotCommandTable();
  // The generator's is the toggle of its pane, which the main window declares with the pane.
  for (const CommandInfo& info : ScopeCommandTable()) {
    if (info.id != kGenerator) table.push_back(info);
  }
  const CommandInfo own[] = {
      {kControlPanel, Tr("Control Panel"), "control_panel", Tr("Show or hide the knobs beside the plots")},
      {kFullScreen, Tr("Full Screen"), "full_screen", Tr("Show the plots on the whole screen"),
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
      {kMeasure, Tr("Measure"), "measure", Tr("Choose the readings below the plots")},
      {kMath, Tr("Math"), "math", Tr("Show the sum, difference, product or quotient of the channels")},
      {kReference, Tr("Reference"), "reference", Tr("Show a reference wave beside the channels")},
  };
  for (const CommandInfo& info : own) table.push_back(info);
  return table;
}

}  // namespace korvane::lumet
