#include "platform/worker.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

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

namespace {

// The kernel's own layout of a thread's scheduling attributes; the C library has no wrapper for them.
struct SchedulingAttributes {
  std::uint32_t size = sizeof(SchedulingAttributes);
  std::uint32_t policy = 0;
  std::uint64_t flags = 0;
  std::int32_t nice = 0;
  std::uint32_t priority = 0;
  std::uint64_t runtime = 0;  // the slice, for the usual policy
  std::uint64_t deadline = 0;
  std::uint64_t period = 0;
  std::uint32_t utilization_min = 0;
  std::uint32_t utilization_max = 0;
};

constexpr unsigned long kPromptTimerSlackNs = 1'000;
constexpr std::uint64_t kPromptSliceNs = 100'000;  // the shortest the kernel takes

bool ReadScheduling(SchedulingAttributes& attributes) {
  return syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) == 0;
}

bool WriteScheduling(SchedulingAttributes attributes) {
  attributes.size = sizeof attributes;
  attributes.flags = 0;
  return syscall(SYS_sched_setattr, 0, &attributes, 0) == 0;
}

}  // namespace

PromptWakeUps::PromptWakeUps() : slack_(prctl(PR_GET_TIMERSLACK)) {
  prctl(PR_SET_TIMERSLACK, kPromptTimerSlackNs);
  SchedulingAttributes attributes;
  // Only the usual policy's slice is changed; a thread that runs under another policy keeps it.
  if (!ReadScheduling(attributes) || attributes.policy != SCHED_OTHER || attributes.runtime <= kPromptSliceNs) return;
  const std::uint64_t slice = attributes.runtime;
  attributes.runtime = kPromptSliceNs;
  if (WriteScheduling(attributes)) slice_ = slice;
}

PromptWakeUps::~PromptWakeUps() {
  if (slack_ > 0) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack_));
  SchedulingAttributes attributes;
  if (slice_ == 0 || !ReadScheduling(attributes)) return;
  attributes.runtime = slice_;
  WriteScheduling(attributes);
}

Worker::Worker(const char* name, WakeUps wake_ups)
    : thread_([this, name, wake_ups] {
        NameThisThread(name);
        std::optional<PromptWakeUps> prompt;
        if (wake_ups == WakeUps::kPrompt) prompt.emplace();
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
