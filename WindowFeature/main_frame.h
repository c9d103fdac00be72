#pragma once

#include "plot/plot_colors.h"
#include "shell/main_window.h"

namespace korvane::window {

class CMainFrame : public MainWindow {
  Q_OBJECT

 public:
  CMainFrame(Application& application, PlotClrMng& colors);
};

}  // namespace korvane::window
