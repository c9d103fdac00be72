#pragma once

#include <optional>

#include "Recorder/record/record_centre.h"
#include "boardui/board_application.h"
#include "plot/plot_colors.h"
#include "shell/export/file_conver_mng.h"

namespace korvane::recorder {

/// Owns all that lives for the whole run.
class CRecorderApp : public BoardApplication {
 public:
  static ProgramInfo Describe();

  /// Without `buses` it looks for boards on the machine's own.
  explicit CRecorderApp(std::optional<Buses> buses = {}, BoardTiming timing = {});
  ~CRecorderApp() override;

  FileMngCenter& FileCenter() { return file_center_; }
  PlotClrMng& Colors() { return colors_; }
  FileConverMng& Converter() { return converter_; }
  JlyMngCenter& Centre() { return centre_; }

  PropertyPages CreateOptionPages() override;

 protected:
  std::unique_ptr<MainWindow> CreateMainFrame() override;
  void SaveSettings() override;

 private:
  FileMngCenter file_center_;
  PlotClrMng colors_;
  FileConverMng converter_;
  JlyMngCenter centre_{GetSettings(), Devices(), file_center_, TempFiles()};
};

}  // namespace korvane::recorder
