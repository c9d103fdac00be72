#include "scope/views/views_mng.h"

#include <algorithm>

#include "scope/views/reference_steps.h"

namespace korvane {

Subscription CSbqViewsMng::AddWaveWindow(WaveWindow& window) {
  windows_.push_back(&window);
  // A frame passes only once, so a new window needs it sent again. That puts the reference back in all windows.
  if (const double shift = reference_shift_ns_; reference_shown_ && LoadReference(reference_file_)) {
    ShiftReference(shift);
  }
  return Subscription([this, &window] { std::erase(windows_, &window); });
}

SourceKey CSbqViewsMng::KeyOf(WaveTrace trace) const {
  switch (trace) {
    case WaveTrace::kCh1: return SourceKey::Device(kChannel1);
    case WaveTrace::kCh2: return SourceKey::Device(kChannel2);
    case WaveTrace::kRef: return SourceKey::Device(kReferenceChannel);
    case WaveTrace::kMath: break;
  }
  return math_key_;
}

void CSbqViewsMng::SetRefFileName(const std::filesystem::path& path) {
  if (!reference_shown_ || LoadReference(path)) Change(reference_file_, path);
}

void CSbqViewsMng::ShowReference() {
  if (reference_shown_) return;
  Change(reference_shown_, true);
  if (!LoadReference(reference_file_)) HideReference();
}

bool CSbqViewsMng::LoadReference(const std::filesystem::path& path) {
  if (!path.empty() && !load_reference_(path)) return false;
  reference_shift_ns_ = 0;
  return true;
}

std::optional<TrackRange> CSbqViewsMng::GetRefTrackXRange() const {
  if (windows_.empty()) return std::nullopt;
  return windows_.front()->store().GetTrackXRange(TraceName(WaveTrace::kRef));
}

void CSbqViewsMng::ShiftRefLeft(int step) { ShiftReference(-ReferenceStepNs(step)); }

void CSbqViewsMng::ShiftRefRight(int step) { ShiftReference(ReferenceStepNs(step)); }

void CSbqViewsMng::ShiftReference(double ns) {
  reference_shift_ns_ += ns;
  for (WaveWindow* window : windows_) window->ShiftReference(ns);
}

WaveWindow* CSbqViewsMng::WindowToExport() const {
  if (windows_.empty()) return nullptr;
  const auto active = std::ranges::find_if(windows_, &WaveWindow::IsActive);
  return active != windows_.end() ? *active : windows_.front();
}

bool CSbqViewsMng::AnyWaveViewHasTracks() const {
  WaveWindow* const window = WindowToExport();
  return window != nullptr && !window->store().IsEmpty();
}

void CSbqViewsMng::ExportReference() {
  if (WaveWindow* const window = WindowToExport()) window->ExportReference();
}

}  // namespace korvane
