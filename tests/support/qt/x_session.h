#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace korvane::test {

/// An X server of its own with a window manager, on which programs run as they are shipped, each in a process of its
/// own. The processes that it starts see that display, and the test's home, settings and runtime folders.
class XSession {
 public:
  /// Ends the server and the window manager; the processes that the test started must have ended first.
  ~XSession();

  /// Starts the server and its window manager. False, with the reason in `Problem()`, when either fails.
  [[nodiscard]] bool Open();
  const QString& Problem() const { return problem_; }

  void Start(QProcess& process, const QString& program, const QStringList& arguments) const;
  /// What a helper program printed, trimmed.
  QString Output(const QString& program, const QStringList& arguments) const;
  /// `command` as xdotool's arguments, split at blanks.
  QString Xdotool(const QString& command) const { return Output("xdotool", command.split(' ')); }

  QProcessEnvironment& Environment() { return environment_; }

 private:
  QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
  QProcess server_;
  QProcess manager_;
  QString problem_;
};

}  // namespace korvane::test
