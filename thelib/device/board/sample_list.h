#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace korvane {

/// One chunk of a chunked read.
struct SampleBufferInfo {
  std::vector<std::uint8_t> bytes;
  std::uint64_t index = 0;  ///< From 0, without gaps.
};

/// Carries the chunks of one chunked read from the board to the thread that consumes them.
class SampleList {
 public:
  enum class State {
    kReading,
    kComplete,  ///< The last chunk has come, or the read was refused or cancelled.
    kTimedOut,  ///< A chunk was late or failed, or the board was lost. The chunks before it are sound.
  };

  void AppendChunk(SampleBufferInfo chunk) {
    const std::lock_guard lock(mutex_);
    chunks_.push_back(std::move(chunk));
  }

  /// The oldest chunk, if there is one.
  std::optional<SampleBufferInfo> TakeChunk() {
    const std::lock_guard lock(mutex_);
    if (chunks_.empty()) return std::nullopt;
    SampleBufferInfo chunk = std::move(chunks_.front());
    chunks_.pop_front();
    return chunk;
  }

  /// No chunk is appended after the state has left `kReading`: ask first, then drain.
  State state() const { return state_; }
  void End(State state) { state_ = state; }

 private:
  std::mutex mutex_;
  std::deque<SampleBufferInfo> chunks_;
  std::atomic<State> state_ = State::kReading;
};

}  // namespace korvane
