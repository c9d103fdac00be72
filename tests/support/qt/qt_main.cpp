#include <QApplication>
#include <cstdio>

#include "tests/support/private_home.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/runner.h"
#include "tests/support/wait.h"

/// Caches that the system's font and graphics libraries keep until the process ends, and a toolbar's timer that the
/// system's Qt allocates on a hover and never frees.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name by which the sanitizer finds it
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libfreetype\nleak:libdbus\nleak:QToolBar::event\n";
}

namespace {

/// Drops the offscreen platform's remarks on what it cannot do.
void PrintMessage(QtMsgType /*type*/, const QMessageLogContext& /*context*/, const QString& text) {
  if (!text.startsWith("This plugin does not support")) std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

int main(int argc, char** argv) {
  const korvane::test::PrivateHome home;
  qInstallMessageHandler(PrintMessage);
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
