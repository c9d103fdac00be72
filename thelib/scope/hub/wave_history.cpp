#include "scope/hub/wave_history.h"

#include <algorithm>

namespace korvane {

void WaveHistoryMng::AddFrame(const WaveUpdateMsg& frame) {
  if (frame.source_kind == SourceKind::kHistory || frame.source_kind == SourceKind::kReplay) return;
  const auto* const channel = std::ranges::find_if(frame.channels, HasSamples, &WaveChannelInfo::status);
  if (channel == frame.channels.end()) return;

  std::unique_lock lock(mutex_);
  const HistoryPosition before = cursor_;
  if (channel->status == ChannelStatus::kFirstFrame) cursor_.count = 0;
  if (cursor_.count < kCapacity) {
    ++cursor_.count;
  } else {
    oldest_ = (oldest_ + 1) % kCapacity;
  }
  cursor_.position = cursor_.count;

  WaveUpdateMsg& kept = FrameAt(cursor_.position) = frame;
  kept.source_kind = SourceKind::kHistory;
  kept.settings_changed = false;
  if (cursor_ == before) return;
  lock.unlock();
  changes_.Notify();
}

void WaveHistoryMng::Clear() {
  {
    const std::lock_guard lock(mutex_);
    ring_ = std::vector<WaveUpdateMsg>(kCapacity);
    cursor_ = {};
  }
  changes_.Notify();
}

void WaveHistoryMng::First() {
  GoTo([](HistoryPosition) { return std::size_t{1}; });
}

void WaveHistoryMng::Previous() {
  GoTo([](HistoryPosition now) { return now.position - 1; });
}

void WaveHistoryMng::Next() {
  GoTo([](HistoryPosition now) { return now.position + 1; });
}

void WaveHistoryMng::Last() {
  GoTo([](HistoryPosition now) { return now.count; });
}

void WaveHistoryMng::GoTo(std::size_t (*target)(HistoryPosition)) {
  std::unique_lock lock(mutex_);
  const std::size_t position = target(cursor_);
  if (position < 1 || position > cursor_.count) return;
  cursor_.position = position;
  // A copy, because a paused source can still deliver a frame that overwrites the kept one.
  WaveUpdateMsg frame = FrameAt(position);
  lock.unlock();

  replay_(frame);
  changes_.Notify();
}

HistoryPosition WaveHistoryMng::GetPosition() const {
  const std::lock_guard lock(mutex_);
  return cursor_;
}

}  // namespace korvane
