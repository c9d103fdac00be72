#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include "platform/timer_thread.h"
#include "platform/worker.h"

namespace korvane {

/// Runs an action on a worker after a delay. It is used from that worker's tasks only, which makes cancelling certain.
/// Stop the worker before the alarm is destroyed.
class WorkerAlarm {
 public:
  explicit WorkerAlarm(Worker& worker) : timer_([this, &worker] { worker.Post([this] { RingIfDue(); }); }) {}

  /// Replaces the action that is waiting.
  void Set(std::chrono::milliseconds delay, std::function<void()> action) {
    action_ = std::move(action);
    due_ = Clock::now() + delay;
    timer_.StartOnce(delay);
  }
  void Cancel() { action_ = nullptr; }
  bool IsSet() const { return action_ != nullptr; }

 private:
  using Clock = std::chrono::steady_clock;

  void RingIfDue() {
    if (IsSet() && Clock::now() >= due_) std::exchange(action_, nullptr)();
  }

  std::function<void()> action_;
  Clock::time_point due_;
  TimerThread timer_;
};

}  // namespace korvane
