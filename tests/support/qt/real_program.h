#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

#include "tests/support/qt/x_session.h"

namespace korvane::test {

/// Programs as they are shipped: each in a process of its own, on an X server of the test's own with a window manager,
/// on the real libusb. A test starts its program in `program_`, and a second one, if it needs it, in `second_`.
class RealProgramTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.Open()) << x_.Problem().toStdString(); }
  /// Ends the second program, then the first.
  void TearDown() override;

  QString Xdotool(const QString& command) const { return x_.Xdotool(command); }
  /// The visible windows whose name matches the regular expression `name`.
  QStringList WindowsNamed(const QString& name) const;
  /// How many windows of `window_class` are visible: a main window, and a menu while one is open.
  int VisibleWindowsOf(const QString& window_class) const;
  /// The active window once its name passes `wanted` and it has the keyboard focus, so that input sent to it lands;
  /// empty when that never comes.
  QString WaitForActiveWindow(const std::function<bool(const QString& name)>& wanted) const;
  /// Clicks at `point` of `window` until `done` holds within `patience` of the click: a control may do nothing until
  /// the board is ready. Not for a toggle, which a second click would undo.
  [[nodiscard]] bool ClickUntil(const QString& window, QPoint point, const std::function<bool()>& done,
                                std::chrono::seconds patience) const;
  /// Clicks at `point` of `window`, and again only after a click that the program has dealt with and that did nothing,
  /// as a control does until the board is ready: a toggle is never clicked after a click that took. `took` must hold
  /// within `patience` of the moment when the program has dealt with a click that took, which must open no other
  /// window. `window` is the only visible window of `window_class`, has a menu "Help(&H)" and has the keyboard focus or
  /// takes it with the click: the keys go to the window that has it.
  [[nodiscard]] bool ClickUntilTaken(const QString& window, const QString& window_class, QPoint point,
                                     const std::function<bool()>& took,
                                     std::chrono::seconds patience = std::chrono::seconds(0)) const;
  /// The process that shows `window`, or 0.
  int ProcessOf(const QString& window) const { return Xdotool("getwindowpid " + window).toInt(); }
  /// Waits for `process` to end, and says how it failed unless it ended of itself with exit code 0.
  static testing::AssertionResult EndsCleanly(QProcess& process);

  XSession x_;
  QProcess program_;
  QProcess second_;
};

}  // namespace korvane::test
