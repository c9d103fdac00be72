#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane {

/// Sleeps unless or until `stop` is requested. True when the whole time has passed.
bool SleepFor(const std::stop_token& stop, std::chrono::nanoseconds duration);

/// Names the calling thread for debuggers and `top`. Linux keeps 15 characters.
void NameThisThread(const char* name);

/// While it lives, the calling thread wakes from its waits on time: its timers may fire 1 us late rather than the 50
/// that a thread is allowed by default, and it asks for a short slice of the processor, so that the scheduler lets it
/// in ahead of a busy thread's longer slice when it wakes. It gets no more of the processor than before. For the
/// threads that pace a board: each of their wake-ups is on the path from one capture to the next. What the system
/// does not allow is left as it was.
class PromptWakeUps {
 public:
  PromptWakeUps();
  ~PromptWakeUps();
  PromptWakeUps(const PromptWakeUps&) = delete;
  PromptWakeUps& operator=(const PromptWakeUps&) = delete;

 private:
  int slack_;
  std::uint64_t slice_ = 0;  // 0 when it was not changed
};

/// How a worker's thread wakes from its waits.
enum class WakeUps { kUsual, kPrompt };

/// A thread that runs posted tasks one after another. Declare it as the last member of its owner, so that it stops
/// before the members that its tasks use are gone. A task must not destroy its own worker.
class Worker {
 public:
  explicit Worker(const char* name, WakeUps wake_ups = WakeUps::kUsual);
  ~Worker() { Stop(); }

  /// Any thread may post. A stopped worker drops the task. One that captures no more than two words is queued
  /// without allocating.
  void Post(std::function<void()> task);
  /// Waits until the tasks posted so far have run, or the worker is stopped. Returns at once inside a task.
  void Flush();
  /// Drops the tasks that have not begun and waits for the one that has. Only the owner calls it.
  void Stop();

  bool IsCurrentThread() const { return std::this_thread::get_id() == id_; }
  /// For tasks that wait: it is triggered by `Stop`.
  std::stop_token StopToken() const { return stop_.get_token(); }

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::vector<std::function<void()>> tasks_;
  std::uint64_t posted_ = 0;
  std::uint64_t finished_ = 0;
  std::stop_source stop_;
  std::jthread thread_;
  const std::thread::id id_ = thread_.get_id();
};

}  // namespace korvane
