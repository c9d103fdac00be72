#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane {

/// Runs frames and requests strictly in the order of posting, so that neither can starve the other and the pipeline
/// needs no lock. Unlike a Worker, it lets a task release its poster early, and posting allocates nothing.
class CalculationThread {
 public:
  using Task = std::function<void()>;

  /// `after_each` runs on the thread after each of the tasks that run there, before it takes the next.
  explicit CalculationThread(Task after_each = {});
  ~CalculationThread() { Stop(); }

  /// A stopped thread drops the task.
  void Post(Task task);
  /// Waits until the task has run or called ReleasePoster(), or the thread has ended. Inside a task it only posts.
  void PostAndWait(Task task);
  /// Runs `task` as one of this thread's, after those posted before it, and returns when it has run. When this thread
  /// has nothing to do, the task runs on the caller's, which spares both threads a wake-up: keep it short. Inside a
  /// task it runs at once.
  void RunInTurn(const Task& task);
  /// For the running task. Returns once the poster runs again: on a busy machine the woken poster may wait for the
  /// processor that this thread holds, and it is the poster that the board waits for.
  void ReleasePoster();

  /// Waits for the running task, drops the others and releases their posters.
  void Stop();

  bool IsCurrentThread() const { return std::this_thread::get_id() == id_; }

 private:
  struct Job {
    Task task;
    bool* released = nullptr;
  };

  void Run(const std::stop_token& stop);
  Task TakeNext(const std::stop_token& stop);

  const Task after_each_;
  std::mutex mutex_;
  std::condition_variable_any posted_;
  std::condition_variable released_;
  std::condition_variable resumed_;
  std::uint64_t releases_ = 0;
  std::uint64_t resumptions_ = 0;  ///< Of the posters released, those that have run again.
  std::vector<Job> jobs_;
  bool* waiting_poster_ = nullptr;
  bool busy_ = false;  ///< A task runs, here or on a caller's thread.
  bool ended_ = false;
  std::jthread thread_;
  const std::thread::id id_ = thread_.get_id();
};

}  // namespace korvane
