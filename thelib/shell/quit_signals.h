#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <optional>

namespace korvane {

/// Turns the signals with which a session's end, a terminal or `kill` ask a program to end (SIGTERM, SIGHUP and
/// SIGINT) into `QuitRequested` on the UI thread, so that the program can close as when the user closes its window:
/// sources stopped, settings saved, files closed. A second signal of the same kind ends the program at once, for a
/// close that hangs. A signal that was ignored when the program started (as under `nohup`) stays ignored.
///
/// One object at a time per process; it needs a `QCoreApplication`.
class QuitSignals : public QObject {
  Q_OBJECT

 public:
  static constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT};

  QuitSignals();
  ~QuitSignals() override;
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 signals:
  void QuitRequested(int signal_number);

 private:
  void Drain();

  // The handler only writes the signal's number into this pipe: it may interrupt any code on any thread.
  std::array<int, 2> pipe_{-1, -1};
  std::optional<QSocketNotifier> notifier_;
  std::array<std::optional<struct sigaction>, kSignals.size()> previous_;
};

}  // namespace korvane
