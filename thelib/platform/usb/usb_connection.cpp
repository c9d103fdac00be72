#include "platform/usb/usb_connection.h"

namespace korvane {

UsbResult UsbTransfer::Wait(UsbTimeLimit limit, const std::stop_token& stop) {
  const auto finished = [this] { return result_.has_value(); };
  std::unique_lock lock(mutex_);
  if (limit ? finished_.wait_for(lock, stop, *limit, finished) : finished_.wait(lock, stop, finished)) return *result_;

  const bool timed_out = !stop.stop_requested();
  lock.unlock();
  Cancel();
  lock.lock();
  finished_.wait(lock, finished);
  if (timed_out && result_->outcome == UsbOutcome::kCancelled) result_->outcome = UsbOutcome::kTimedOut;
  return *result_;
}

bool UsbTransfer::IsOver() {
  const std::lock_guard lock(mutex_);
  return result_.has_value();
}

void UsbTransfer::Finish(UsbResult result) {
  // Notifying under the lock keeps the waiter from destroying the condition variable too early.
  const std::lock_guard lock(mutex_);
  result_ = result;
  finished_.notify_all();
}

}  // namespace korvane
