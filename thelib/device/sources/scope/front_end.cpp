#include "device/sources/scope/front_end.h"

#include <algorithm>
#include <cmath>

namespace korvane {
namespace {

constexpr std::uint16_t kUnity = 100;

// Shares of the converter's highest voltage.
constexpr double kComfortableFill = 0.8;
constexpr double kHighestFill = 0.9;

double Peak(VoltRange volts, int probe_factor = 1) {
  return std::max(std::abs(volts.low), std::abs(volts.high)) / std::max(probe_factor, 1);
}

}  // namespace

std::uint16_t ChannelFrontEnd::RangeValue(std::size_t range) const {
  return range < inputs_.ranges.size() && inputs_.ranges[range] != 0 ? inputs_.ranges[range] : kUnity;
}

std::uint16_t ChannelFrontEnd::GainValue(std::size_t gain) const {
  return gain < steps_.size() && steps_[gain].gain != 0 ? steps_[gain].gain : kUnity;
}

double ChannelFrontEnd::OffsetVolts(std::size_t range, std::size_t gain) const {
  return gain < steps_.size() && range < steps_[gain].offset_volts.size() ? steps_[gain].offset_volts[range] : 0;
}

double ChannelFrontEnd::VoltsPerCode() const {
  // The factory calibrates with these two divisors, unlike as they are.
  return (inputs_.adc_high_volts - inputs_.adc_low_volts) / (inputs_.sample_bits == 12 ? 4096 : 255);
}

std::size_t ChannelFrontEnd::RangeForWindow(VoltRange window, int probe_factor) const {
  const double peak = Peak(window, probe_factor);
  for (std::size_t range = 0; range < LastRange(); ++range) {
    if (RangeValue(range) * (inputs_.adc_high_volts / GainValue(0)) * kComfortableFill >= peak) return range;
  }
  return LastRange();
}

std::size_t ChannelFrontEnd::GainForWindow(std::size_t range, VoltRange window, int probe_factor) const {
  const double peak = Peak(window, probe_factor);
  if (peak == 0) return LastGain();
  const double highest_factor = (inputs_.adc_high_volts - inputs_.adc_low_volts) * 0.5 / (peak / RangeFactor(range));
  std::size_t gain = LastGain();
  while (gain > 0 && GainFactor(gain) > highest_factor) --gain;
  return gain;
}

std::size_t ChannelFrontEnd::PickGainForExtremes(std::size_t gain, VoltRange extremes) const {
  const double peak = Peak(extremes);
  if (peak == 0) return 0;
  const auto fits = [&](std::size_t step, double fill) {
    return peak * GainFactor(step) <= fill * inputs_.adc_high_volts;
  };
  while (gain < LastGain() && fits(gain + 1, kComfortableFill)) ++gain;
  while (gain > 0 && !fits(gain, kHighestFill)) --gain;
  return gain;
}

}  // namespace korvane
