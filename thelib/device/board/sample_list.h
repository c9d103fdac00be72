#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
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
///
/// The chunks waiting for a slow consumer are bounded: the reader waits for room (AwaitRoom) before it reads on, so
/// the board holds back what follows instead of the host's memory filling up.
class SampleList {
 public:
  /// What may wait for the consumer by default: some seconds of the fastest stream.
  static constexpr std::size_t kDefaultBacklogBytes = std::size_t{256} << 20;

  explicit SampleList(std::size_t backlog_bytes = kDefaultBacklogBytes) : backlog_bytes_(backlog_bytes) {}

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
    queued_bytes_ += chunk.bytes.size();
    most_queued_bytes_ = std::max(most_queued_bytes_, queued_bytes_);
    chunks_.push_back(std::move(chunk));
    changed_.notify_all();
  }

  /// Waits while the chunks that wait for the consumer fill the backlog, unless the list has ended or `stop` comes.
  /// A reader calls it after each chunk that it has handed over, with the bytes of all those, which may still be on
  /// their way to the list; so the backlog is overshot by that chunk at most.
  void AwaitRoom(std::uint64_t handed_bytes, const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, stop,
                  [&] { return handed_bytes - taken_bytes_ < backlog_bytes_ || state_ != State::kReading; });
  }

  /// The most bytes that have waited for the consumer at once.
  std::size_t most_queued_bytes() const {
    const std::lock_guard lock(mutex_);
    return most_queued_bytes_;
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
    queued_bytes_ -= chunk.bytes.size();
    taken_bytes_ += chunk.bytes.size();
    changed_.notify_all();
    return chunk;
  }

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<SampleBufferInfo> chunks_;
  const std::size_t backlog_bytes_;
  std::size_t queued_bytes_ = 0;
  std::size_t most_queued_bytes_ = 0;
  std::uint64_t taken_bytes_ = 0;
  State state_ = State::kReading;
};

}  // namespace korvane
