#pragma once

#include <sys/stat.h>

#include <cstdlib>

#include "tests/support/temp_folder.h"

namespace korvane::test {

/// Gives the process, and those it starts, home, configuration, runtime, temporary and working folders of their own,
/// and no display. Make it before any thread.
class PrivateHome {
 public:
  PrivateHome() {
    for (const char* variable : kVariables) {
      mkdir((root_ / variable).c_str(), S_IRWXU);
      setenv(variable, (root_ / variable).c_str(), 1);
    }
    // What a program makes relative to where it was started stays in the test's own folders.
    mkdir((root_ / "WORK").c_str(), S_IRWXU);
    std::filesystem::current_path(root_ / "WORK");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORMTHEME"}) {
      unsetenv(variable);
    }
  }

  /// Throws away the files and settings that a test left.
  static void Clear() {
    DeleteDirectoryTree(ConfigDirectory());
    for (const auto& entry : ListDirectory(HomeDirectory())) std::filesystem::remove_all(entry);
  }

 private:
  static constexpr const char* kVariables[] = {"HOME",          "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                               "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR"};
  TempFolder root_;
};

}  // namespace korvane::test
