#include "tests/support/qt/real_program.h"

#include "tests/support/wait.h"

namespace korvane::test {

void RealProgramTest::TearDown() {
  for (QProcess* process : {&second_, &program_}) {
    process->terminate();
    process->waitForFinished();
  }
}

QStringList RealProgramTest::WindowsNamed(const QString& name) const {
  return x_.Output("xdotool", {"search", "--onlyvisible", "--name", name}).split('\n', Qt::SkipEmptyParts);
}

int RealProgramTest::VisibleWindowsOf(const QString& window_class) const {
  return static_cast<int>(
      Xdotool("search --onlyvisible --class " + window_class).split('\n', Qt::SkipEmptyParts).size());
}

QString RealProgramTest::WaitForActiveWindow(const std::function<bool(const QString& name)>& wanted) const {
  // The window manager goes on naming a window that has gone as the active one until it activates another, and the
  // server gives a window of the next client the same id: that one then passes before it is even mapped, and a click
  // or key sent to it is lost. The window that has the keyboard focus has been mapped and taken by the manager.
  QString window;
  if (!WaitFor([&] {
        window = Xdotool("getactivewindow");
        return !window.isEmpty() && Xdotool("getwindowfocus") == window && wanted(Xdotool("getwindowname " + window));
      })) {
    return {};
  }
  return window;
}

bool RealProgramTest::ClickUntil(const QString& window, QPoint point, const std::function<bool()>& done,
                                 std::chrono::seconds patience) const {
  return WaitFor([&] {
    Xdotool(QString("mousemove --window %1 %2 %3 click 1").arg(window).arg(point.x()).arg(point.y()));
    return WaitFor(done, patience);
  });
}

bool RealProgramTest::ClickUntilTaken(const QString& window, const QString& window_class, QPoint point,
                                      const std::function<bool()>& took, std::chrono::seconds patience) const {
  const auto menu_shows = [&] { return VisibleWindowsOf(window_class) > 1; };
  bool lost = false;
  const bool taken = WaitFor([&] {
    Xdotool(QString("mousemove --window %1 %2 %3 click 1").arg(window).arg(point.x()).arg(point.y()));
    // The program takes its input in the order in which it came: once the menu that the keys after the click open
    // shows, it has dealt with the click. Keys that come while the menu is still opening may go to the window beneath.
    lost = !WaitFor([&] {
      Xdotool("key Escape alt+h");
      return WaitFor(menu_shows, std::chrono::seconds(2));
    });
    Xdotool("key Escape");
    lost = lost || !WaitFor([&] { return !menu_shows(); });
    return lost || WaitFor(took, patience);
  });
  return taken && !lost;
}

testing::AssertionResult RealProgramTest::EndsCleanly(QProcess& process) {
  if (!process.waitForFinished()) return testing::AssertionFailure() << "it is still running";
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    return testing::AssertionFailure() << "it ended with " << process.exitCode() << ": "
                                       << process.readAllStandardError().toStdString();
  }
  return testing::AssertionSuccess();
}

}  // namespace korvane::test
