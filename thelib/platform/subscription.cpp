#include "platform/subscription.h"

#include <algorithm>

namespace korvane {

bool CallGate::Enter() {
  const std::lock_guard lock(mutex_);
  if (!closed_) inside_.push_back(std::this_thread::get_id());
  return !closed_;
}

void CallGate::Leave(CallGate* gate) {
  const std::lock_guard lock(gate->mutex_);
  gate->inside_.erase(std::ranges::find(gate->inside_, std::this_thread::get_id()));
  gate->left_.notify_all();
}

void CallGate::Close() {
  std::unique_lock lock(mutex_);
  closed_ = true;
  left_.wait(lock, [this] {
    return std::ranges::all_of(inside_, [](std::thread::id id) { return id == std::this_thread::get_id(); });
  });
}

}  // namespace korvane
