#pragma once

#include <optional>

#include "Halvard/app/manager_hub.h"
#include "boardui/board_application.h"
#include "generator/generator_store.h"
#include "plot/plot_colors.h"
#include "scopeui/program_settings.h"
#include "shell/export/file_conver_mng.h"

namespace korvane::halvard {

/// Owns all that lives for the whole run.
class CHalvardApp : public BoardApplication {
 public:
  static ProgramInfo Describe();

  /// Without `buses` it looks for boards on the machine's own.
  explicit CHalvardApp(std::optional<Buses> buses = {}, BoardTiming timing = {});
  ~CHalvardApp() override { SaveAtExit(); }

  FileMngCenter& FileCenter() { return file_center_; }
  PlotClrMng& Colors() { return colors_; }
  HsfMngCenter& Generator() { return generator_; }
  SbqMngCenter& Hub() { return hub_; }

  PropertyPages CreateOptionPages() override;

 protected:
  std::unique_ptr<MainWindow> CreateMainFrame() override;
  void SaveSettings() override;

 private:
  ScopeProgramParts Parts() { return {*this, file_center_, colors_, generator_, hub_}; }

  FileMngCenter file_center_;
  PlotClrMng colors_;
  FileConverMng converter_;
  HsfMngCenter generator_{GetSettings(), Devices()};
  SbqMngCenter hub_{GetSettings(), Devices(), file_center_, converter_};
};

}  // namespace korvane::halvard
