#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace korvane {

/// Keeps a callback subscribed. Once the handle is reset or gone, the callback is not running and will not run. That
/// means waiting for a call in progress on another thread, so hold no lock then that the callback takes. A callback may
/// end its own subscription. A handle of a `CallbackList` may outlive the list.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  /// `cancel` runs once, when the subscription ends.
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      const Subscription old(std::exchange(cancel_, std::exchange(other.cancel_, nullptr)));
    }
    return *this;
  }
  ~Subscription() { Reset(); }

  void Reset() {
    if (const auto cancel = std::exchange(cancel_, nullptr)) cancel();
  }
  explicit operator bool() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

/// Lets calls in until it is closed. No lock is held during a call.
class CallGate {
 public:
  /// Runs `call` unless the gate is closed.
  template <typename Call>
  void Pass(Call&& call) {
    if (!Enter()) return;
    const std::unique_ptr<CallGate, decltype(&Leave)> leave(this, &Leave);
    std::forward<Call>(call)();
  }
  /// Returns when no other thread is inside.
  void Close();

 private:
  bool Enter();
  static void Leave(CallGate* gate);

  std::mutex mutex_;
  std::condition_variable left_;
  std::vector<std::thread::id> inside_;
  bool closed_ = false;
};

/// Callbacks that any thread may add, remove and call, also from inside a callback. They run on the notifying thread,
/// in the order of subscription, under no lock. Notifying allocates nothing.
template <typename... Args>
class CallbackList {
 public:
  using Callback = std::function<void(Args...)>;

  CallbackList() = default;
  CallbackList(const CallbackList&) = delete;
  CallbackList& operator=(const CallbackList&) = delete;

  Subscription Subscribe(Callback callback) {
    auto entry = std::make_shared<Entry>();
    entry->callback = std::move(callback);
    shared_->Change([&](Entries& entries) { entries.push_back(entry); });
    return Subscription([shared = shared_, entry] {
      shared->Change([&](Entries& entries) { std::erase(entries, entry); });
      entry->gate.Close();
    });
  }

  void Notify(Args... args) const {
    const auto entries = shared_->Snapshot();
    for (const auto& entry : *entries) entry->gate.Pass([&] { entry->callback(args...); });
  }

  bool IsEmpty() const { return shared_->Snapshot()->empty(); }

 private:
  struct Entry {
    Callback callback;
    CallGate gate;
  };
  using Entries = std::vector<std::shared_ptr<Entry>>;

  /// The list is copied on every change, so that a notification can walk the version it began with.
  struct Shared {
    std::shared_ptr<const Entries> Snapshot() {
      const std::lock_guard lock(mutex);
      return entries;
    }
    void Change(const std::function<void(Entries&)>& change) {
      const std::lock_guard lock(mutex);
      auto changed = std::make_shared<Entries>(*entries);
      change(*changed);
      entries = std::move(changed);
    }

    std::mutex mutex;
    std::shared_ptr<const Entries> entries = std::make_shared<Entries>();
  };

  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace korvane
