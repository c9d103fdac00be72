#include "scope/views/view_model.h"

namespace korvane {

ViewModel::ViewModel(SbqCalCenterMng& calculation, std::function<void()> on_changed)
    : calculation_(calculation), on_changed_(std::move(on_changed)) {
  store_.SetBetweenFrames([this](const auto& task) { calculation_.RunBetweenFrames(task); });
}

void ViewModel::SetGeometry(const PlotGeometry& geometry) {
  const std::lock_guard lock(mutex_);
  axes_.Publish(geometry);
}

std::vector<AxisChange> ViewModel::TakeAxisChanges() {
  const std::lock_guard lock(mutex_);
  return axes_.TakeChanges();
}

bool ViewModel::KeepTrack(std::string_view name, std::uint64_t length, std::uint64_t sample_rate) {
  if (store_.GetTrackLength(name) == length && store_.GetTrackSampleRate(name) == sample_rate) return true;
  store_.RemoveTrack(name);
  return false;
}

}  // namespace korvane
