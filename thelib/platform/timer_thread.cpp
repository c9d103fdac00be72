#include "platform/timer_thread.h"

#include <fmt/format.h>

#include "platform/worker.h"

namespace korvane {

TimerThread::TimerThread(std::function<void()> callback)
    : callback_(std::move(callback)), thread_([this](const std::stop_token& stop) { Run(stop); }) {}

void TimerThread::StartOnce(std::chrono::milliseconds delay) { SetDue(Clock::now() + delay); }

void TimerThread::Cancel() { SetDue(std::nullopt); }

void TimerThread::SetDue(std::optional<Clock::time_point> due) {
  const std::lock_guard lock(mutex_);
  due_ = due;
  // A thread that sleeps until no later than the new time sees the change when it wakes: only an earlier time, or one
  // for a thread that sleeps without a time, is worth waking it for. An alarm that is set and cancelled at every frame
  // wakes it once in a while, and not twice a frame.
  if (due && (!sleeps_until_ || *due < *sleeps_until_)) changed_.notify_one();
}

void TimerThread::Run(const std::stop_token& stop) {
  NameThisThread("timer");
  std::unique_lock lock(mutex_);
  while (changed_.wait(lock, stop, [this] { return due_.has_value(); }) && !stop.stop_requested()) {
    const Clock::time_point due = *due_;
    sleeps_until_ = due;
    const bool changed = changed_.wait_until(lock, stop, due, [&] { return due_ != due; });
    sleeps_until_.reset();
    if (changed || stop.stop_requested()) continue;
    due_.reset();
    lock.unlock();
    try {
      callback_();
    } catch (const std::exception& error) {
      fmt::print(stderr, "TimerThread: {}\n", error.what());
    }
    lock.lock();
  }
}

}  // namespace korvane
