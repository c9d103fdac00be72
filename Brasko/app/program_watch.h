#pragma once

#include <QObject>
#include <QStringList>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace korvane::brasko {

/// Which of a list of programs run, by asking for their presence now and then. The asking happens on a thread of its
/// own, since a program that is stopped in a debugger can keep an answer waiting for seconds.
class ProgramWatch : public QObject {
  Q_OBJECT

 public:
  ProgramWatch(QStringList window_classes, std::chrono::milliseconds period);
  ~ProgramWatch() override;

  /// As last seen; the UI thread only.
  bool IsRunning(int index) const { return running_[static_cast<std::size_t>(index)]; }
  /// Looks again at once, as after a program has been started or a menu opens.
  void Refresh();

 signals:
  /// Some program started or ended.
  void Changed();

 private:
  void Watch();
  void Take(const std::vector<bool>& running);

  const QStringList window_classes_;
  const std::chrono::milliseconds period_;
  std::vector<bool> running_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool look_now_ = false;
  bool stop_ = false;
  QThread* thread_;
};

}  // namespace korvane::brasko
