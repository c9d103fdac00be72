#pragma once

#include <QApplication>
#include <memory>

#include "platform/temp_file_mng.h"
#include "shell/ini_settings.h"
#include "shell/presence.h"
#include "shell/program_info.h"
#include "shell/property_sheet.h"

namespace korvane {

class MainWindow;

/// The base of a program's application object, which owns all that lives for the whole run. It needs a `QApplication`
/// and outlives the main window:
///
///     CHalvardApp app;
///     const auto frame = app.Start();
class Application {
 public:
  explicit Application(ProgramInfo info);
  virtual ~Application();

  /// Builds and shows the main window. Null when the program yields to an instance that is already running, or ends
  /// before it has one.
  [[nodiscard]] std::unique_ptr<MainWindow> Start();

  const ProgramInfo& Info() const { return info_; }
  IniSettings& GetSettings() { return settings_; }
  TempFileMng& TempFiles() { return temp_files_; }

  Skin CurrentSkin() const;
  void SetSkin(Skin skin);

  bool AllowsMultipleStart() const;
  void SetAllowsMultipleStart(bool allowed);

  /// The pages of the "Option" sheet.
  virtual PropertyPages CreateOptionPages() { return {}; }
  void ShowOptions(QWidget* parent, int page = 0);

 protected:
  /// Loads the program's settings, and makes its main window. Not called in an instance that yields. Null ends the
  /// program, as when the user declines to go on at its start.
  virtual std::unique_ptr<MainWindow> CreateMainFrame() = 0;
  /// The main window is on the screen.
  virtual void OnStarted() {}
  /// An instance that never started has nothing to save.
  bool HasStarted() const { return started_; }

 private:
  ProgramInfo info_;
  IniSettings settings_;
  TempFileMng temp_files_;
  Presence presence_;
  bool started_ = false;
};

/// The Qt platform that `RunProgram` asks for, from `ProgramInfo::qt_platform` and QT_QPA_PLATFORM; empty to leave Qt
/// its choice.
QByteArray ChosenQtPlatform(const ProgramInfo& info);

/// The whole of a program's `main`: the command line, the application object, the event loop.
int RunProgram(int argc, char** argv, const ProgramInfo& info, std::unique_ptr<Application> (*create)());

/// The same for an application class with a static `Describe()` that returns its `ProgramInfo`.
template <typename App>
int RunProgram(int argc, char** argv) {
  return RunProgram(argc, argv, App::Describe(),
                    []() -> std::unique_ptr<Application> { return std::make_unique<App>(); });
}

}  // namespace korvane
