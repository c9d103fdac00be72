#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "platform/timer_thread.h"
#include "platform/worker.h"

namespace korvane {

/// The time that an alarm keeps: the machine's steady clock, or in a test one whose time moves only when it says.
class AlarmClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  /// Calls back once it is due, on a thread of its own and under no lock. Destroying it waits for a running callback.
  class Timer {
   public:
    virtual ~Timer() = default;
    /// Replaces an earlier due time.
    virtual void RingAt(TimePoint due) = 0;
    virtual void Cancel() = 0;
  };

  virtual ~AlarmClock() = default;
  virtual TimePoint Now() const = 0;
  virtual std::unique_ptr<Timer> MakeTimer(std::function<void()> ring) = 0;

  static AlarmClock& Steady();
};

/// Runs an action on a worker after a delay. It is used from that worker's tasks only, which makes cancelling certain.
/// Stop the worker before the alarm is destroyed, and destroy the alarm before its clock.
class WorkerAlarm {
 public:
  explicit WorkerAlarm(Worker& worker, AlarmClock& clock = AlarmClock::Steady())
      : clock_(clock), timer_(clock.MakeTimer([this, &worker] { worker.Post([this] { RingIfDue(); }); })) {}

  /// Replaces the action that is waiting.
  void Set(std::chrono::milliseconds delay, std::function<void()> action) {
    action_ = std::move(action);
    due_ = clock_.Now() + delay;
    timer_->RingAt(due_);
  }
  void Cancel() {
    action_ = nullptr;
    timer_->Cancel();
  }
  bool IsSet() const { return action_ != nullptr; }

 private:
  void RingIfDue() {
    if (IsSet() && clock_.Now() >= due_) std::exchange(action_, nullptr)();
  }

  AlarmClock& clock_;
  std::function<void()> action_;
  AlarmClock::TimePoint due_;
  const std::unique_ptr<AlarmClock::Timer> timer_;
};

inline AlarmClock& AlarmClock::Steady() {
  class SteadyClock final : public AlarmClock {
   public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
    std::unique_ptr<Timer> MakeTimer(std::function<void()> ring) override {
      return std::make_unique<SteadyTimer>(std::move(ring));
    }

   private:
    class SteadyTimer final : public Timer {
     public:
      explicit SteadyTimer(std::function<void()> ring) : thread_(std::move(ring)) {}
      void RingAt(TimePoint due) override {
        thread_.StartOnce(std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now()));
      }
      void Cancel() override { thread_.Cancel(); }

     private:
      TimerThread thread_;
    };
  };
  // Boards may outlive the statics.
  static auto* const clock = new SteadyClock;
  return *clock;
}

}  // namespace korvane
