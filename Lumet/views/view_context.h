#pragma once

namespace korvane {
class Application;
class PlotClrMng;
}  // namespace korvane

namespace korvane::lumet {

class SbqMngCenter;

/// What the main window switches for all views at once.
struct DisplaySwitches {
  /// The knobs beside the plots are hidden, by "Control Panel" or in full screen.
  bool panel_hidden = false;
};

/// What every view works with. All of it outlives the views.
struct ViewContext {
  Application& application;
  SbqMngCenter& hub;
  PlotClrMng& colors;
  const DisplaySwitches& display;
};

}  // namespace korvane::lumet
