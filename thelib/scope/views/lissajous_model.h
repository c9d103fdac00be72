#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "scope/views/view_model.h"

namespace korvane {

/// Of channel 1, which runs across, and of channel 2.
struct XyFrequencies {
  double x_hz = 0;
  double y_hz = 0;
  std::uint32_t sample_rate_hz = 0;  ///< Of the frame.
};

/// Feeds the X-Y track with the unfiltered samples of both channels.
class LissajousModel : public ViewModel {
 public:
  static constexpr std::size_t kDefaultPairLimit = 100'000;

  LissajousModel(SbqCalCenterMng& calculation, std::function<void()> on_changed);

  /// The most pairs drawn, from the next frame on.
  void SetPairLimit(std::size_t pairs) { pair_limit_ = pairs; }
  std::size_t GetPairLimit() const { return pair_limit_; }

  XyFrequencies GetFrequencies() const;

 private:
  void OnXYResult(const SbqCalMsg* x, const SbqCalMsg* y);

  std::atomic<std::size_t> pair_limit_ = kDefaultPairLimit;
  XyFrequencies frequencies_;

  Subscription consumer_;
};

}  // namespace korvane
