#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/subscription.h"
#include "wave/frame.h"

namespace korvane {

struct HistoryPosition {
  std::size_t position = 0;  ///< From 1, the oldest frame; 0 while there is none.
  std::size_t count = 0;

  bool operator==(const HistoryPosition&) const = default;
};

/// The last frames of the present capture, for stepping back through them. Any thread may call.
class WaveHistoryMng {
 public:
  static constexpr std::size_t kCapacity = 32;

  /// `replay` gets a kept frame, on the thread that steps.
  explicit WaveHistoryMng(WaveUpdateCallback replay) : replay_(std::move(replay)) {}

  /// Keeps a copy of a live frame with samples. The first frame of a capture begins a new history.
  void AddFrame(const WaveUpdateMsg& frame);
  void Clear();

  // Each replays the frame that it reaches. A step beyond either end does nothing.
  void First();
  void Previous();
  void Next();
  void Last();

  HistoryPosition GetPosition() const;
  /// `on_changed` runs on the thread that has added, cleared or stepped.
  Subscription OnPositionChanged(std::function<void()> on_changed) { return changes_.Subscribe(std::move(on_changed)); }

 private:
  void GoTo(std::size_t (*target)(HistoryPosition));
  WaveUpdateMsg& FrameAt(std::size_t position) { return ring_[(oldest_ + position - 1) % kCapacity]; }

  const WaveUpdateCallback replay_;
  mutable std::mutex mutex_;
  /// Frames are overwritten in place, so that a full history allocates nothing.
  std::vector<WaveUpdateMsg> ring_{kCapacity};
  std::size_t oldest_ = 0;
  HistoryPosition cursor_;
  CallbackList<> changes_;
};

}  // namespace korvane
