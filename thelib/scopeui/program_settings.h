#pragma once

#include "shell/property_sheet.h"

namespace korvane {

class Application;
class FileMngCenter;
class HsfMngCenter;
class PlotClrMng;
class SbqBasicMngCenter;

/// What an oscilloscope program keeps for the whole run, and the settings of which it loads and saves together.
struct ScopeProgramParts {
  Application& application;
  FileMngCenter& file_center;
  PlotClrMng& colors;
  HsfMngCenter& generator;
  SbqBasicMngCenter& hub;
};

/// Before the main window: the folder first, which the hub's file managers take, then the colours and the hub.
void LoadScopeProgram(const ScopeProgramParts& parts);
/// The generator before the hub, since releasing each board saves that board's values too.
void SaveScopeProgram(const ScopeProgramParts& parts);
/// "Option": the folder, the algorithms and the plot colours, in that order.
PropertyPages ScopeOptionPages(const ScopeProgramParts& parts);

}  // namespace korvane
