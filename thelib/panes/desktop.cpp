#include "panes/desktop.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QWidget>

namespace korvane {

// The desktop's opener can only tell whether it started, so its exit is watched: a non-zero one means that no program
// handles the folder, file or page. Some openers wait for the program that they start; at exit only they are stopped.
void OpenOnDesktop(QWidget* parent, const QString& target, const QString& failure, FailureNotice notice) {
  auto* opener = new QProcess(QCoreApplication::instance());
  const auto report = [opener, window = QPointer<QWidget>(parent), failure, notice] {
    opener->deleteLater();
    // An application that ends without quitting stops its openers as it goes, and can show nothing then.
    if (!QCoreApplication::closingDown()) notice(window, failure, {});
  };
  QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, report](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) report();
  });
  QObject::connect(opener, &QProcess::finished, opener, [opener, report](int code, QProcess::ExitStatus status) {
    if (status == QProcess::NormalExit && code != 0) return report();
    opener->deleteLater();
  });
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, opener, [opener] {
    opener->disconnect();
    opener->kill();
    opener->waitForFinished();
  });
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  opener->start("xdg-open", {target});
}

}  // namespace korvane
