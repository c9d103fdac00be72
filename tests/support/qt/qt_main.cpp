#include <QApplication>

#include "tests/support/private_home.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/runner.h"
#include "tests/support/wait.h"

/// Caches that the system's font and graphics libraries keep until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libfreetype\nleak:libdbus\n"; }

int main(int argc, char** argv) {
  const korvane::test::PrivateHome home;
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  const QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  korvane::test::SetWaitStep([] {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  });
  korvane::test::WatchForUnexpectedDialogs();
  return korvane::test::RunTests(argc, argv);
}
