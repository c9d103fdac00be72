#pragma once

#include "plot/plot_colors.h"
#include "shell/application.h"

namespace korvane::pellan {

/// Owns all that lives for the whole run.
class CFilterDesignApp : public Application {
 public:
  static ProgramInfo Describe();

  CFilterDesignApp() : Application(Describe()) {}

 protected:
  std::unique_ptr<MainWindow> CreateMainFrame() override;

 private:
  /// Notes the version that first ran with these settings.
  void LoadVersionSetting();

  /// Always the built-in scheme: it is neither loaded nor saved.
  PlotClrMng colors_;
};

}  // namespace korvane::pellan
