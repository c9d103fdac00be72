#include "scope/passfail/pass_fail_info.h"

#include <algorithm>

namespace korvane {
namespace {

std::string ChannelName(const PassFailSettings& settings) { return settings.channel == 1 ? "CH1" : "CH2"; }

}  // namespace

PassFailSettings SbqPassFailInfo::GetSettings() const {
  const std::lock_guard lock(mutex_);
  return settings_;
}

void SbqPassFailInfo::SetSettings(const PassFailSettings& settings) {
  const std::lock_guard lock(mutex_);
  settings_ = settings;
}

std::string SbqPassFailInfo::GetChannelName() const { return ChannelName(GetSettings()); }

bool SbqPassFailInfo::IsMaskShown() const {
  const std::lock_guard lock(mutex_);
  return mask_shown_;
}

void SbqPassFailInfo::ShowMask(bool shown) {
  const std::lock_guard lock(mutex_);
  mask_shown_ = shown;
}

bool SbqPassFailInfo::BuildMask(const MaskGeometry& geometry, const WaveMng& store) {
  const std::lock_guard lock(mutex_);
  if (!reference_.Read(store, ChannelName(settings_), geometry.x_from, geometry.x_to)) return false;
  mask_geometry_ = geometry;
  RebuildMask();
  return true;
}

void SbqPassFailInfo::BuildMaskEnvelope(int width, int height) {
  const std::lock_guard lock(mutex_);
  mask_geometry_.width = width;
  mask_geometry_.height = height;
  RebuildMask();
}

void SbqPassFailInfo::RebuildMask() {
  plotpointsex envelope;
  envelope.Build(reference_, mask_geometry_);
  if (envelope.count == 0) return;
  envelope.BridgeGaps();
  envelope.ApplyTolerances(settings_.tolerances);
  envelope.EnvelopeToMaskPoints(mask_points_);
}

std::vector<MaskPoint> SbqPassFailInfo::GetMaskPoints() const {
  const std::lock_guard lock(mutex_);
  return mask_points_;
}

void SbqPassFailInfo::Start() {
  const std::lock_guard lock(mutex_);
  counts_ = {};
  testing_ = true;
}

void SbqPassFailInfo::Stop() {
  const std::lock_guard lock(mutex_);
  testing_ = false;
}

bool SbqPassFailInfo::IsTesting() const {
  const std::lock_guard lock(mutex_);
  return testing_;
}

PassFailCounts SbqPassFailInfo::GetCounts() const {
  const std::lock_guard lock(mutex_);
  return counts_;
}

SbqPassFailInfo::Verdict SbqPassFailInfo::Judge(MaskGeometry geometry, const WaveMng& store) {
  if (!frame_.Read(store, ChannelName(settings_), geometry.x_from, geometry.x_to)) return Verdict::kNotTested;
  // A plot that changes its size rebuilds the mask before the frames' tests hear of the new size: a frame is drawn on
  // the mask's columns and rows, or it would fall outside a mask that it matches.
  geometry.width = mask_geometry_.width;
  geometry.height = mask_geometry_.height;
  frame_envelope_.Build(frame_, geometry);
  frame_envelope_.EnvelopeToMaskPoints(frame_points_);
  if (frame_points_.empty()) return Verdict::kNotTested;
  const auto inside = [this](MaskPoint point) { return IsPointInMask(mask_points_, point); };
  return std::ranges::all_of(frame_points_, inside) ? Verdict::kPassed : Verdict::kFailed;
}

bool SbqPassFailInfo::TestFrame(const MaskGeometry& geometry, const WaveMng& store) {
  std::unique_lock lock(mutex_);
  if (!testing_ || !mask_shown_ || mask_points_.empty()) return false;

  const Verdict verdict = Judge(geometry, store);
  ++counts_.total;
  ++(verdict == Verdict::kPassed ? counts_.pass : counts_.fail);
  const Verdict output = settings_.output == PassFailOutput::kPass ? Verdict::kPassed : Verdict::kFailed;
  const bool stop = settings_.stop_when_output && verdict == output;
  if (stop) testing_ = false;
  lock.unlock();

  results_.Notify(stop);
  return stop;
}

Subscription SbqPassFailInfo::SubscribeResults(std::function<void(bool)> on_result) {
  return results_.Subscribe(std::move(on_result));
}

}  // namespace korvane
