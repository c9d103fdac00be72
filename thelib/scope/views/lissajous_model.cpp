#include "scope/views/lissajous_model.h"

#include <algorithm>

namespace korvane {

LissajousModel::LissajousModel(SbqCalCenterMng& calculation, std::function<void()> on_changed)
    : ViewModel(calculation, std::move(on_changed)) {
  consumer_ = calculation_.AddLisaruConsumer([this](const SbqCalMsg* x, const SbqCalMsg* y) {
    OnXYResult(x, y);
    Changed();
  });
}

XyFrequencies LissajousModel::GetFrequencies() const {
  const std::lock_guard lock(mutex_);
  return frequencies_;
}

void LissajousModel::OnXYResult(const SbqCalMsg* x, const SbqCalMsg* y) {
  const std::lock_guard lock(mutex_);
  const auto whole_frame = store_.Lock();
  if (x == nullptr || y == nullptr) {
    store_.RemoveAllTracks();
    return;
  }
  frequencies_ = {x->data.frequency_hz, y->data.frequency_hz, x->header.sample_rate};
  const std::size_t count = std::min({x->data.samples.size(), y->data.samples.size(), GetPairLimit()});
  if (!KeepTrack(WaveMng::kLisrTrackName, count, 0)) store_.Add2DTrack(count, {SampleFormat::kDouble, 0, 0});
  store_.WriteLisrTrack(std::span(x->data.samples).first(count), std::span(y->data.samples).first(count));
}

}  // namespace korvane
