#include "sweep/sweep_fft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace korvane {

void sweepfft::Resize(std::uint32_t length) {
  if (length == length_) return;
  length_ = length;
  samples_.assign(length, 0);
  re_.assign(length / 2 + 1, 0);
  im_.assign(length / 2 + 1, 0);
}

std::span<const double> sweepfft::WindowOf(std::size_t count) {
  if (window_.size() != count) {
    // A Blackman window, the same for every capture of this length.
    window_.resize(count);
    const double step = 2 * std::numbers::pi / static_cast<double>(count - 1);
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const double angle = step * static_cast<double>(i);
      window_[i] = 0.42 - 0.5 * std::cos(angle) + 0.08 * std::cos(2 * angle);
      sum += window_[i];
    }
    window_mean_ = sum / static_cast<double>(count);
  }
  return window_;
}

bool sweepfft::MeasureChannel(const WaveUpdateMsg& frame, int channel, sweepitem& row) {
  const std::uint32_t length = row.fft_length;
  if (length < 4 || row.sample_rate == 0 || frame.sample_rate == 0) return false;
  Resize(length);
  const std::size_t used = frame.GetChannelVolts(channel, samples_);
  if (used < 2) return false;

  // The transform windows the samples as it reads them.
  const std::span<const double> window = WindowOf(used);
  engine_.ForwardWindowed(std::span(samples_).first(used), window, length, re_, im_,
                          static_cast<double>(used) * window_mean_);
  const std::size_t half = length / 2;
  const auto magnitude = [&](std::size_t k) { return std::sqrt((re_[k] * re_[k] + im_[k] * im_[k]) / 2); };

  // The spectral peak next to the frequency that the frame measured.
  const WaveChannelInfo* record = frame.FindChannel(channel);
  const double measured = record == nullptr ? 0 : record->measured.frequency_hz;
  const double start = std::isfinite(measured) ? measured * length / frame.sample_rate : 0;
  std::size_t peak = static_cast<std::size_t>(std::clamp(start, 1.0, static_cast<double>(half - 1)));
  while (peak > 1 && magnitude(peak - 1) >= magnitude(peak)) --peak;
  while (peak + 1 < half && magnitude(peak + 1) >= magnitude(peak)) ++peak;
  row.peak_frequency = static_cast<double>(peak) * frame.sample_rate / length;

  const std::size_t bin = std::min<std::size_t>(
      static_cast<std::size_t>(static_cast<double>(length) * row.frequency / row.sample_rate), half);
  const double amplitude = magnitude(bin);
  const double phase = std::atan2(im_[bin], re_[bin]);
  (channel == kChannel1 ? row.amplitude1 : row.amplitude2) = amplitude;
  (channel == kChannel1 ? row.phase1 : row.phase2) = phase;
  return true;
}

bool IsOverRange(const WaveUpdateMsg& frame, int channel) {
  const WaveChannelInfo* record = frame.FindChannel(channel);
  const std::size_t count = frame.sample_count();
  if (record == nullptr || count == 0) return false;
  std::array<MinMax, 1> extremes{};
  if (frame.GetChannelExtremes(channel, count, extremes) == 0) return false;
  const ChannelCalibration& calibration = record->calibration;
  const double top = calibration.ToVolts(calibration.highest_code);
  const double bottom = calibration.ToVolts(calibration.lowest_code);
  const double high = std::max(top, bottom);
  const double low = std::min(top, bottom);
  return extremes[0].maximum >= high || extremes[0].minimum <= low;
}

}  // namespace korvane
