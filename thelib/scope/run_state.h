#pragma once

#include <string_view>
#include <utility>

#include "wave/channel_info.h"

// What an oscilloscope plot shows of the acquisition, whatever its look.

namespace korvane {

/// "Auto", "Run", "Wait" or "Stop": the status tag's text, to be translated.
constexpr std::string_view RunStateName(ChannelStatus state) {
  switch (state) {
    case ChannelStatus::kAutoSetup: return "Auto";
    case ChannelStatus::kFirstFrame:
    case ChannelStatus::kNextFrame: return "Run";
    case ChannelStatus::kWaitingForTrigger: return "Wait";
    case ChannelStatus::kNone:
    case ChannelStatus::kSingleDone:
    case ChannelStatus::kStopped:
    case ChannelStatus::kCleared: return "Stop";
  }
  return {};
}

/// Whether a rolling window stays at its place, ending at the newest sample: it can be moved only after a single shot.
constexpr bool IsRollPinned(bool rolling, ChannelStatus state) {
  return rolling && state != ChannelStatus::kSingleDone;
}

/// The status tag's blink: at each tick of its period it changes while the frame counter has changed since the last
/// tick, keeps its look while the counter stands still, and is plain while the counter is 0.
class RunBlink {
 public:
  /// Goes up while results arrive; 0 after a start and a stop. A 0 makes the tag plain at once, since no further
  /// frame may come to repaint it after the next tick.
  void SetCounter(int frame_counter) {
    counter_ = frame_counter;
    if (frame_counter == 0) Tick();
  }
  void Tick() {
    const bool changed = std::exchange(counter_at_last_tick_, counter_) != counter_;
    on_ = counter_ != 0 && on_ != changed;
  }
  bool on() const { return on_; }

 private:
  int counter_ = 0;
  int counter_at_last_tick_ = 0;
  bool on_ = false;
};

}  // namespace korvane
