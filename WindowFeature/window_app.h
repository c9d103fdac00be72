#pragma once

#include "plot/plot_colors.h"
#include "shell/application.h"

namespace korvane::window {

class CWindowApp : public Application {
 public:
  static ProgramInfo Describe();

  CWindowApp() : Application(Describe()) {}

 protected:
  std::unique_ptr<MainWindow> CreateMainFrame() override;

 private:
  /// Always the default scheme: the viewer neither loads nor saves plot colours.
  PlotClrMng colors_;
};

}  // namespace korvane::window
