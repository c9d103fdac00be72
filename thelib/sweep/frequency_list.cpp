#include "sweep/frequency_list.h"

#include <algorithm>
#include <cmath>

namespace korvane {
namespace {

constexpr std::uint32_t kSamplesPerPeriod = 100;

// The highest frequency that `rate` samples with 100 samples per period, in whole hertz: the segment ends are
// counted by integer division, so a rate of 250 ends its segment at 2 Hz, not 2.5.
std::uint32_t SegmentEndHz(std::uint32_t rate) { return rate / kSamplesPerPeriod; }

// The first index whose rate has at least 100 samples per period of `hz`, else the last.
std::size_t SegmentFor(double hz, std::span<const std::uint32_t> rates) {
  for (std::size_t index = 0; index < rates.size(); ++index) {
    if (SegmentEndHz(rates[index]) >= hz) return index;
  }
  return rates.size() - 1;
}

std::uint32_t FftLength(std::uint32_t rate, std::uint32_t buffer_samples) {
  return NextPow2Capped(std::min(rate, buffer_samples));
}

}  // namespace

std::uint32_t NextPow2Capped(std::uint32_t n) {
  std::uint32_t power = 1;
  while (power < n && power < kLongestSweepFft) power *= 2;
  return power;
}

void sweepinfo::Build(std::uint32_t start_hz, std::uint32_t stop_hz, std::uint32_t step_hz,
                      std::span<const std::uint32_t> rates, std::uint32_t buffer_samples) {
  rows_.clear();
  if (rates.empty() || buffer_samples == 0 || step_hz == 0 || start_hz >= stop_hz) return;
  const std::size_t first = SegmentFor(start_hz, rates);
  const std::size_t last = SegmentFor(stop_hz, rates);

  double low = start_hz;
  for (std::size_t segment = first; segment <= last; ++segment) {
    const std::uint32_t rate = rates[segment];
    const double end = segment == last ? stop_hz : SegmentEndHz(rate);
    const double spacing = std::max<double>(step_hz, static_cast<double>(rate) / FftLength(rate, buffer_samples));
    double point = spacing * std::trunc(low / spacing);
    if (point < low) point += spacing;
    // A segment's first point is taken even at or beyond its end.
    Append(point, rates, buffer_samples);
    for (point += spacing; point < end; point += spacing) Append(point, rates, buffer_samples);
    low = end;
  }
}

void sweepinfo::Append(double frequency, std::span<const std::uint32_t> rates, std::uint32_t buffer_samples) {
  if (frequency <= 0 || (!rows_.empty() && frequency <= rows_.back().frequency)) return;
  const std::uint32_t rate = rates[SegmentFor(frequency, rates)];
  if (frequency >= rate / 2.0) return;
  rows_.push_back({.frequency = frequency, .sample_rate = rate, .fft_length = FftLength(rate, buffer_samples)});
}

}  // namespace korvane
