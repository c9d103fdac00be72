#include "Recorder/app/commands.h"

#include <QCoreApplication>

namespace korvane::recorder {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("RecorderCommands", text); }

}  // namespace

std::vector<CommandInfo> CommandTable() {
  using namespace command;
  std::vector<CommandInfo> table = PlotCommandTable();
  table.push_back(
      {kWaveContrast, tr("Wave Contrast"), {}, tr("Draw the traces of the other tabs over those of this one")});
  table.push_back(
      {kAutoLayers, tr("Auto Layers"), {}, tr("Bring forward the tab whose trace lies nearest to a click")});
  table.push_back(
      {kSynchronizedTimeline, tr("Synchronized Timeline"), {}, tr("Scroll and zoom the other tabs with this one")});
  return table;
}

}  // namespace korvane::recorder
