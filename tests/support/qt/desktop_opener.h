#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace korvane::test {

/// Stands for the desktop's opener while it lives, by taking the place of PATH. The working one notes each target in
/// its log and refuses, as a desktop with no program for it does, every target that contains "refused". The missing one
/// is a desktop without any opener.
class DesktopOpener {
 public:
  enum Kind { kWorking, kMissing };

  explicit DesktopOpener(Kind kind = kWorking) : path_(qgetenv("PATH")) {
    if (kind == kWorking) {
      const std::filesystem::path script = folder_.Write(
          "bin/xdg-open", "#!/bin/sh\ncase \"$1\" in *refused*) exit 3;; esac\necho \"$1\" >> \"$0.log\"\n");
      std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    } else {
      CreateDirectoryTree(folder_ / "bin");
    }
    qputenv("PATH", (folder_ / "bin").c_str());
  }
  DesktopOpener(const DesktopOpener&) = delete;
  DesktopOpener& operator=(const DesktopOpener&) = delete;
  ~DesktopOpener() { qputenv("PATH", path_); }

  /// True once every opener that was started has ended.
  static bool Idle() {
    const QList<QProcess*> running = QCoreApplication::instance()->findChildren<QProcess*>();
    return std::ranges::all_of(running, [](const QProcess* opener) { return opener->state() == QProcess::NotRunning; });
  }
  /// The targets that were opened, one a line, in the order in which their openers ran.
  std::string Log() const { return Contents(folder_ / "bin/xdg-open.log"); }

 private:
  TempFolder folder_;
  QByteArray path_;
};

}  // namespace korvane::test
