#include "tests/support/qt/x_session.h"

#include "tests/support/wait.h"

namespace korvane::test {

XSession::~XSession() {
  for (QProcess* process : {&manager_, &server_}) {
    process->terminate();
    process->waitForFinished();
  }
}

bool XSession::Open() {
  server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
  if (!WaitFor([&] { return server_.canReadLine(); })) {
    problem_ = "Xvfb did not start: " + server_.readAllStandardError();
    return false;
  }
  environment_.insert("DISPLAY", ':' + server_.readLine().trimmed());
  environment_.insert("QT_QPA_PLATFORM", "xcb");
  environment_.insert("LSAN_OPTIONS", "detect_leaks=0");  // the X libraries keep their caches
  // On a loaded machine the window manager sometimes gives up on a server that has only just opened; then it gets
  // another go.
  if (!WaitFor([&] {
        if (manager_.state() == QProcess::NotRunning) Start(manager_, "openbox", {});
        return !Output("wmctrl", {"-m"}).isEmpty();
      })) {
    problem_ = "openbox did not start: " + manager_.readAllStandardError();
    return false;
  }
  return true;
}

void XSession::Start(QProcess& process, const QString& program, const QStringList& arguments) const {
  process.setProcessEnvironment(environment_);
  process.start(program, arguments);
}

QString XSession::Output(const QString& program, const QStringList& arguments) const {
  QProcess process;
  Start(process, program, arguments);
  process.waitForFinished();
  return process.readAllStandardOutput().trimmed();
}

}  // namespace korvane::test
