#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "boardui/board_application.h"
#include "generator/generator_store.h"
#include "plot/plot_colors.h"
#include "scopeui/program_settings.h"
#include "shell/export/file_conver_mng.h"
#include "shell/main_window.h"

namespace korvane {

/// The application object of either oscilloscope edition: what lives for the whole run, with the edition's own hub
/// `ProgramHub`. The edition gives its names, the boards that it leaves alone, its screen colours and its main window.
template <class ProgramHub>
class ScopeApplication : public BoardApplication {
 public:
  /// What tells one edition from the other.
  struct Edition {
    ProgramInfo info;
    Rules rules{};
    PlotClrSet screen = PlotClrSet::Screen();
  };

  ~ScopeApplication() override { SaveAtExit(); }

  FileMngCenter& FileCenter() { return file_center_; }
  PlotClrMng& Colors() { return colors_; }
  HsfMngCenter& Generator() { return generator_; }
  ProgramHub& Hub() { return hub_; }

  PropertyPages CreateOptionPages() override { return ScopeOptionPages(Parts()); }

 protected:
  /// Without `buses` it looks for boards on the machine's own.
  ScopeApplication(Edition edition, std::optional<Buses> buses, BoardTiming timing)
      : BoardApplication(std::move(edition.info), std::move(edition.rules), {std::move(buses), timing}),
        colors_(edition.screen) {}

  /// The edition's main window, made once the settings are loaded.
  virtual std::unique_ptr<MainWindow> CreateFrame() = 0;

  std::unique_ptr<MainWindow> CreateMainFrame() final {
    LoadScopeProgram(Parts());
    auto frame = CreateFrame();
    converter_.SetParentWindow(frame.get());
    return frame;
  }
  void SaveSettings() final { SaveScopeProgram(Parts()); }

 private:
  ScopeProgramParts Parts() { return {*this, file_center_, colors_, generator_, hub_}; }

  FileMngCenter file_center_;
  PlotClrMng colors_;
  FileConverMng converter_;
  HsfMngCenter generator_{GetSettings(), Devices()};
  ProgramHub hub_{GetSettings(), Devices(), file_center_, converter_};
};

}  // namespace korvane
