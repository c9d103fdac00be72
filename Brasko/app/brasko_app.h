#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include "Brasko/app/program_table.h"
#include "boardui/board_application.h"

namespace korvane::brasko {

/// Starts a program; a failure says why.
using ProgramStarter = std::function<std::error_code(const std::filesystem::path& program)>;

/// Where the launcher finds its boards and programs. Only tests change it.
struct LauncherBench {
  /// Without: the machine's own buses.
  std::optional<Buses> buses;
  BoardTiming timing{};
  /// Where the programs are, and how they are started. Without: beside the launcher, detached.
  std::optional<std::filesystem::path> programs;
  ProgramStarter start;
};

/// The launcher: it starts the suite's programs, shows which run, closes them, and announces boards. Owns all that
/// lives for the whole run.
class CBraskoApp : public BoardApplication {
 public:
  static ProgramInfo Describe();

  CBraskoApp() : CBraskoApp(LauncherBench{}) {}
  explicit CBraskoApp(LauncherBench bench);

  /// What the launcher keeps; only `ExitAll` writes it.
  LauncherSettings& Choices() { return choices_; }
  /// Whether the bar's close button asks first. The launcher clears it while it closes the bar itself.
  bool confirm_bar_close = true;

  /// Starts a program from the launcher's folder, whether it runs or not; a failure is shown.
  void LaunchProgram(std::string_view executable, QWidget* parent);
  /// Saves the settings and asks the first window of each program to close, as by its close button.
  void SaveAndCloseSuite();

  PropertyPages CreateOptionPages() override;

 protected:
  std::unique_ptr<MainWindow> CreateMainFrame() override;

 private:
  /// With the reset of the suite's settings when this release is new.
  void LoadSettings();

  const std::filesystem::path programs_;
  const ProgramStarter start_;
  LauncherSettings choices_;
};

}  // namespace korvane::brasko
