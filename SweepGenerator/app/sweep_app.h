#pragma once

#include <optional>

#include "SweepGenerator/app/manager_hub.h"
#include "boardui/board_application.h"
#include "plot/plot_colors.h"
#include "shell/export/file_conver_mng.h"

namespace korvane::sweep {

/// Owns all that lives for the whole run.
class CSweepGeneratorApp : public BoardApplication {
 public:
  static ProgramInfo Describe();

  /// Without `buses` it looks for boards on the machine's own.
  explicit CSweepGeneratorApp(std::optional<Buses> buses = {}, BoardTiming timing = {});
  ~CSweepGeneratorApp() override { SaveAtExit(); }

  SweepGeneratorMngCenter& Hub() { return hub_; }
  PlotClrMng& Colors() { return colors_; }
  FileConverMng& Converter() { return converter_; }

 protected:
  std::unique_ptr<MainWindow> CreateMainFrame() override;
  void SaveSettings() override;

 private:
  PlotClrMng colors_;
  FileConverMng converter_;
  SweepGeneratorMngCenter hub_{GetSettings(), Devices()};
};

}  // namespace korvane::sweep
