#include "dsp/pipeline/calculation_thread.h"

#include <utility>

#include "platform/worker.h"

namespace korvane {

CalculationThread::CalculationThread(Task after_each)
    : after_each_(std::move(after_each)), thread_([this](const std::stop_token& stop) { Run(stop); }) {}

void CalculationThread::Post(Task task) {
  const std::lock_guard lock(mutex_);
  if (ended_) return;
  jobs_.push_back({std::move(task)});
  posted_.notify_one();
}

void CalculationThread::PostAndWait(Task task) {
  if (IsCurrentThread()) return Post(std::move(task));
  bool released = false;
  std::unique_lock lock(mutex_);
  if (ended_) return;
  jobs_.push_back({std::move(task), &released});
  posted_.notify_one();
  released_.wait(lock, [&] { return released || ended_; });
  if (!released) return;
  ++resumptions_;
  resumed_.notify_one();
}

void CalculationThread::RunInTurn(const Task& task) {
  if (IsCurrentThread()) return task();
  std::unique_lock lock(mutex_);
  if (ended_) return;
  if (busy_ || !jobs_.empty()) {
    lock.unlock();
    return PostAndWait(task);
  }
  busy_ = true;
  lock.unlock();
  const struct Done {
    CalculationThread& thread;
    ~Done() {
      const std::lock_guard lock(thread.mutex_);
      thread.busy_ = false;
      if (!thread.jobs_.empty()) thread.posted_.notify_one();
    }
  } done{*this};
  task();
}

void CalculationThread::ReleasePoster() {
  std::unique_lock lock(mutex_);
  if (waiting_poster_ == nullptr) return;
  *std::exchange(waiting_poster_, nullptr) = true;
  const std::uint64_t release = ++releases_;
  released_.notify_all();
  resumed_.wait(lock, [&] { return resumptions_ >= release; });
}

void CalculationThread::Stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();

  std::vector<Job> dropped;
  const std::lock_guard lock(mutex_);
  dropped.swap(jobs_);
  ended_ = true;
  released_.notify_all();
}

CalculationThread::Task CalculationThread::TakeNext(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  posted_.wait(lock, stop, [this] { return !jobs_.empty() && !busy_; });
  if (stop.stop_requested()) return nullptr;
  busy_ = true;
  Job job = std::move(jobs_.front());
  jobs_.erase(jobs_.begin());
  waiting_poster_ = job.released;
  return std::move(job.task);
}

void CalculationThread::Run(const std::stop_token& stop) {
  NameThisThread("calculation");
  while (Task task = TakeNext(stop)) {
    std::exchange(task, nullptr)();
    if (after_each_) after_each_();
    ReleasePoster();
    const std::lock_guard lock(mutex_);
    busy_ = false;
  }
}

}  // namespace korvane
