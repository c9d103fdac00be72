#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace korvane {

/// A one-shot timer that calls back on a thread of its own, under no lock. Destroying it waits for a running callback,
/// so the callback must not destroy it.
class TimerThread {
 public:
  explicit TimerThread(std::function<void()> callback);

  /// Arms the timer, replacing an earlier due time. Any thread may call, the callback too.
  void StartOnce(std::chrono::milliseconds delay);
  /// Disarms the timer. A callback that has begun goes on.
  void Cancel();

 private:
  using Clock = std::chrono::steady_clock;
  void SetDue(std::optional<Clock::time_point> due);
  void Run(const std::stop_token& stop);

  const std::function<void()> callback_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::optional<Clock::time_point> due_;
  std::optional<Clock::time_point> sleeps_until_;  ///< While the thread waits for a due time.
  std::jthread thread_;
};

}  // namespace korvane
