#include "platform/worker.h"

#include <sys/prctl.h>

namespace korvane {

bool SleepFor(const std::stop_token& stop, std::chrono::nanoseconds duration) {
  // A wait of nothing still cost a trip through the timer of about 60 us.
  if (duration <= std::chrono::nanoseconds::zero()) return !stop.stop_requested();
  std::mutex mutex;
  std::condition_variable woken;
  const std::stop_callback wake(stop, [&] {
    const std::lock_guard lock(mutex);
    woken.notify_one();
  });
  std::unique_lock lock(mutex);
  return !woken.wait_for(lock, duration, [&] { return stop.stop_requested(); });
}

void NameThisThread(const char* name) { prctl(PR_SET_NAME, name); }

Worker::Worker(const char* name)
    : thread_([this, name] {
        NameThisThread(name);
        Run();
      }) {}

void Worker::Post(std::function<void()> task) {
  const std::lock_guard lock(mutex_);
  if (stop_.stop_requested()) return;
  tasks_.push_back(std::move(task));
  ++posted_;
  changed_.notify_all();
}

void Worker::Flush() {
  if (IsCurrentThread()) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, StopToken(), [this, last = posted_] { return finished_ >= last; });
}

void Worker::Stop() {
  stop_.request_stop();
  if (thread_.joinable()) thread_.join();
  std::vector<std::function<void()>> dropped;  // released after the lock: what they hold may post
  const std::lock_guard lock(mutex_);
  dropped.swap(tasks_);
}

void Worker::Run() {
  std::vector<std::function<void()>> taken;  // Changes places with tasks_, so that both keep their memory.
  std::unique_lock lock(mutex_);
  while (changed_.wait(lock, StopToken(), [this] { return !tasks_.empty(); })) {
    taken.swap(tasks_);
    for (std::function<void()>& task : taken) {
      if (stop_.stop_requested()) return;
      lock.unlock();
      task();
      task = nullptr;
      lock.lock();
      ++finished_;
      changed_.notify_all();
    }
    taken.clear();
  }
}

}  // namespace korvane
