#include "Brasko/app/program_watch.h"

#include "shell/presence.h"

namespace korvane::brasko {

ProgramWatch::ProgramWatch(QStringList window_classes, std::chrono::milliseconds period)
    : window_classes_(std::move(window_classes)),
      period_(period),
      running_(static_cast<std::size_t>(window_classes_.size())),
      // A QThread, not a bare one: the presence's sockets want an event dispatcher on their thread.
      thread_(QThread::create([this] { Watch(); })) {
  thread_->setObjectName("program watch");
  thread_->start();
}

ProgramWatch::~ProgramWatch() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_->wait();
  delete thread_;
}

void ProgramWatch::Refresh() {
  {
    const std::lock_guard lock(mutex_);
    look_now_ = true;
  }
  wake_.notify_all();
}

void ProgramWatch::Watch() {
  std::vector<bool> seen(static_cast<std::size_t>(window_classes_.size()));
  std::unique_lock lock(mutex_);
  while (!stop_) {
    look_now_ = false;
    lock.unlock();
    std::vector<bool> running;
    for (const QString& window_class : window_classes_) running.push_back(Presence::IsRunning(window_class));
    if (running != seen) {
      seen = running;
      QMetaObject::invokeMethod(
          this, [this, running] { Take(running); }, Qt::QueuedConnection);
    }
    lock.lock();
    wake_.wait_for(lock, period_, [this] { return stop_ || look_now_; });
  }
}

void ProgramWatch::Take(const std::vector<bool>& running) {
  running_ = running;
  emit Changed();
}

}  // namespace korvane::brasko
