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
  if (!WaitFor([&] { return wanted(Xdotool("getactivewindow getwindowname")); })) return {};
  return Xdotool("getactivewindow");
}

bool RealProgramTest::ClickUntil(const QString& window, QPoint point, const std::function<bool()>& done,
                                 std::chrono::seconds patience) const {
  return WaitFor([&] {
    Xdotool(QString("mousemove --window %1 %2 %3 click 1").arg(window).arg(point.x()).arg(point.y()));
    return WaitFor(done, patience);
  });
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
