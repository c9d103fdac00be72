#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <utility>

namespace korvane {

/// Runs `task` later on the thread of `receiver`, unless that is destroyed first. Never waits. The receiver must exist
/// during the call: let it end its subscriptions before it goes.
template <typename Task>
void PostToUi(QObject* receiver, Task&& task) {
  QMetaObject::invokeMethod(receiver, std::forward<Task>(task), Qt::QueuedConnection);
}

/// A refresh that any thread may request at any rate: the requests that arrive before it runs share one run.
class CoalescedCall {
 public:
  explicit CoalescedCall(std::function<void()> call) : call_(std::move(call)) {}

  void Request() {
    if (pending_.exchange(true)) return;
    PostToUi(&receiver_, [this] {
      pending_ = false;
      call_();
    });
  }

 private:
  std::function<void()> call_;
  std::atomic<bool> pending_ = false;
  QObject receiver_;
};

}  // namespace korvane
