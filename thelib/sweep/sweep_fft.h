#pragma once

#include <span>
#include <vector>

#include "numeric/fft/fft_engine.h"
#include "platform/line_aligned.h"
#include "sweep/frequency_list.h"
#include "wave/frame.h"

namespace korvane {

/// Amplitude and phase of one channel of a frame at a sweep point's frequency. The work arrays are kept until the
/// FFT length changes, so a sweep allocates once per rate.
class sweepfft {
 public:
  /// Writes the channel's amplitude and phase, and the peak frequency, into `row`. False when the frame has no samples
  /// of the channel; `row` is then untouched.
  bool MeasureChannel(const WaveUpdateMsg& frame, int channel, sweepitem& row);

 private:
  void Resize(std::uint32_t length);
  /// The window of `count` samples, at least two; its mean is then in `window_mean_`.
  std::span<const double> WindowOf(std::size_t count);

  // On cache lines, where the transform's vector loads do not straddle two: malloc puts a long array 16 bytes past one.
  LineDoubles samples_;
  LineDoubles re_;
  LineDoubles im_;
  LineDoubles window_;
  double window_mean_ = 1;
  std::uint32_t length_ = 0;
  FftEngine engine_;
};

/// Whether a channel's samples reach the converter's top or bottom code.
bool IsOverRange(const WaveUpdateMsg& frame, int channel);

}  // namespace korvane
