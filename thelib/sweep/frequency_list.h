#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace korvane {

/// One point of a sweep, with what was measured there.
struct sweepitem {
  double frequency = 0;           ///< Hz: the nominal frequency.
  std::uint32_t sample_rate = 0;  ///< Of the capture.
  std::uint32_t fft_length = 0;   ///< A power of two, at most kLongestSweepFft.
  double peak_frequency = 0;      ///< Hz: the spectral peak near the measured frequency, of channel 2.
  double amplitude1 = 0;
  double amplitude2 = 0;
  double phase1 = 0;  ///< Radians, unwrapped from the second point of a sweep on.
  double phase2 = 0;
};

inline constexpr std::uint32_t kLongestSweepFft = 262'144;

/// The power of two at or above `n`, at most kLongestSweepFft.
std::uint32_t NextPow2Capped(std::uint32_t n);

/// The points of a sweep from `start_hz` below `stop_hz` (the stop itself is measured only where a coarse step lands on
/// or beyond it), on a board with these ascending rates and `buffer_samples` per channel.
///
/// Each segment of rates spaces its points by the step, or by an FFT bin where that is coarser, so that fine steps lie
/// on bins. Every point is captured at the slowest rate with at least 100 samples per period, else at the fastest;
/// points above half of that are left out. Frequencies rise strictly.
class sweepinfo {
 public:
  void Build(std::uint32_t start_hz, std::uint32_t stop_hz, std::uint32_t step_hz, std::span<const std::uint32_t> rates,
             std::uint32_t buffer_samples);
  void Clear() { rows_.clear(); }

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  sweepitem& operator[](std::size_t index) { return rows_[index]; }
  const sweepitem& operator[](std::size_t index) const { return rows_[index]; }
  std::span<const sweepitem> rows() const { return rows_; }

 private:
  void Append(double frequency, std::span<const std::uint32_t> rates, std::uint32_t buffer_samples);

  std::vector<sweepitem> rows_;
};

}  // namespace korvane
