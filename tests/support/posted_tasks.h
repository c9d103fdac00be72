#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "tests/support/wait.h"

namespace korvane::test {

/// The UI thread, for code that posts tasks to it without Qt: tasks posted on any thread wait until `RunUntil` runs
/// them on the test's thread.
class PostedTasks {
 public:
  using Task = std::function<void()>;

  std::function<void(Task)> Poster() {
    return [this](Task task) {
      const std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    };
  }

  /// Runs what has been posted until `done`.
  bool RunUntil(const std::function<bool()>& done) {
    return WaitFor([&] {
      std::unique_lock lock(mutex_);
      const std::deque<Task> tasks = std::exchange(tasks_, {});
      lock.unlock();
      for (const Task& task : tasks) task();
      return done();
    });
  }

 private:
  std::mutex mutex_;
  std::deque<Task> tasks_;
};

}  // namespace korvane::test
