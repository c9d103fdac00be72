#include "Halvard/app/commands.h"

#include <QCoreApplication>

namespace korvane::halvard {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("HalvardCommands", text); }

}  // namespace

std::vector<CommandInfo> CommandTable() {
  using namespace command;
  std::vector<CommandInfo> table = PlotCommandTable();
  std::ranges::copy(ScopeCommandTable(), std::back_inserter(table));
  table.insert(
      table.end(),
      {
          {kPassFailItem, tr("Pass/Fail"), {}, tr("Pass/Fail Test")},
          {kWaveView, tr("Wave View"), "view_wave", tr("Open a waveform window"), QKeySequence::New},
          {kLissajousView, tr("Lissajous View"), "view_lissajous", tr("Open a window that plots CH2 against CH1")},
          {kSpectrumView, tr("Spectrum View"), "view_spectrum", tr("Open a spectrum window")},
          {kCorrelationView, tr("Correlation View"), "view_correlation", tr("Open a correlation window")},
          {kReference, tr("Reference Wave"), "reference", tr("Save, show and shift a reference wave")},
          {kMeasure, tr("Measure"), "measure", tr("Choose the readings that the windows show")},
          {kVoltmeter, tr("Voltmeter"), "voltmeter", tr("Show or hide the voltmeter")},
          {kHistoryFirst, tr("Top"), "history_first", tr("Show the oldest kept frame"), Qt::ALT | Qt::Key_Home},
          {kHistoryPrevious, tr("On"), "history_previous", tr("Show the frame before this one"),
           Qt::ALT | Qt::Key_Left},
          {kHistoryNext, tr("Next"), "history_next", tr("Show the frame after this one"), Qt::ALT | Qt::Key_Right},
          {kHistoryLast, tr("Last"), "history_last", tr("Show the newest frame"), Qt::ALT | Qt::Key_End},
      });
  return table;
}

}  // namespace korvane::halvard
