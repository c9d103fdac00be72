#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace korvane {

/// One chunk of a chunked read.
struct SampleBufferInfo {
  std::vector<std::uint8_t> bytes;
  std::uint64_t index = 0;  ///< From 0, without gaps.
};

/// Carries the chunks of one chunked read from the board to the thread that consumes them. Any thread may call.
class SampleList {
 public:
  enum class State {
    kReading,
    kComplete,  ///< The last chunk has come, or the read was refused or cancelled.
    kTimedOut,  ///< A chunk was late or failed. The chunks before it are sound.
    kLost,      ///< The board is gone. The chunks before it are sound.
  };

  /// Ignored once the list has ended.
  void AppendChunk(SampleBufferInfo chunk) {
    const std::lock_guard lock(mutex_);
    if (state_ != State::kReading) return;
    chunks_.push_back(std::move(chunk));
    changed_.notify_all();
  }

  /// The first end counts.
  void End(State state) {
    const std::lock_guard lock(mutex_);
    if (state_ == State::kReading) state_ = state;
    changed_.notify_all();
  }

  State state() const {
    const std::lock_guard lock(mutex_);
    return state_;
  }

  /// The oldest chunk, if there is one.
  std::optional<SampleBufferInfo> TakeChunk() {
    const std::lock_guard lock(mutex_);
    return PopFront();
  }

  /// Waits for the oldest chunk. Nothing comes once the list has ended and has been emptied, or `stop` is requested.
  std::optional<SampleBufferInfo> WaitForChunk(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, stop, [this] { return !chunks_.empty() || state_ != State::kReading; });
    return stop.stop_requested() ? std::nullopt : PopFront();
  }

 private:
  std::optional<SampleBufferInfo> PopFront() {
    if (chunks_.empty()) return std::nullopt;
    SampleBufferInfo chunk = std::move(chunks_.front());
    chunks_.pop_front();
    return chunk;
  }

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<SampleBufferInfo> chunks_;
  State state_ = State::kReading;
};

}  // namespace korvane
