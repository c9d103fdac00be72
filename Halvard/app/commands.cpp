#include "Halvard/app/commands.h"

#include <QCoreApplication>

namespace korvane::halvard {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("HalvardCommands", text); }

}  // namespace

std::vector<CommandInfo> CommandTable() {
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
      {kPassFail, tr("Pass/Fail"), {}, tr("Pass/Fail Test")},
      {kPassFailItem, tr("Pass/Fail"), {}, tr("Pass/Fail Test")},
      {kWaveView, tr("Wave View"), "view_wave", tr("Open a waveform window"), QKeySequence::New},
      {kLissajousView, tr("Lissajous View"), "view_lissajous", tr("Open a window that plots CH2 against CH1")},
      {kSpectrumView, tr("Spectrum View"), "view_spectrum", tr("Open a spectrum window")},
      {kCorrelationView, tr("Correlation View"), "view_correlation", tr("Open a correlation window")},
      {kReference, tr("Reference Wave"), "reference", tr("Save, show and shift a reference wave")},
      {kMeasure, tr("Measure"), "measure", tr("Choose the readings that the windows show")},
      {kVoltmeter, tr("Voltmeter"), "voltmeter", tr("Show or hide the voltmeter")},
      {kGenerator, tr("DDS"), "generator", tr("Show or hide the controls of the board's signal generator")},
      {kCapture, tr("Capture"), "capture", tr("Record the next frames as numbered files")},
      {kPlayBack, tr("Play Back"), "play_back", tr("Play recorded files")},
      {kHistoryFirst, tr("Top"), "history_first", tr("Show the oldest kept frame"), Qt::ALT | Qt::Key_Home},
      {kHistoryPrevious, tr("On"), "history_previous", tr("Show the frame before this one"), Qt::ALT | Qt::Key_Left},
      {kHistoryNext, tr("Next"), "history_next", tr("Show the frame after this one"), Qt::ALT | Qt::Key_Right},
      {kHistoryLast, tr("Last"), "history_last", tr("Show the newest frame"), Qt::ALT | Qt::Key_End},
  };
}

}  // namespace korvane::halvard
