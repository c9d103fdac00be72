#pragma once

#include <cstddef>
#include <cstdint>

#include "device/board/board_info.h"
#include "wave/frame.h"

namespace korvane {

/// The arithmetic of one channel's input divider, amplifier and converter. A table entry that is missing or 0 counts as
/// a factor of 1 without offset. The inputs must outlive it.
class ChannelFrontEnd {
 public:
  ChannelFrontEnd(const AnalogInputs& inputs, int channel)
      : inputs_(inputs), steps_(inputs.gain_steps[channel == kChannel1 ? 0 : 1]) {}

  bool HasRanges() const { return inputs_.ranges.size() > 1; }
  bool HasGains() const { return !steps_.empty(); }
  std::size_t LastRange() const { return inputs_.ranges.empty() ? 0 : inputs_.ranges.size() - 1; }
  std::size_t LastGain() const { return steps_.empty() ? 0 : steps_.size() - 1; }

  /// The table values, in hundredths, by which the board knows its settings.
  std::uint16_t RangeValue(std::size_t range) const;
  std::uint16_t GainValue(std::size_t gain) const;
  double RangeFactor(std::size_t range) const { return RangeValue(range) / 100.0; }
  double GainFactor(std::size_t gain) const { return GainValue(gain) / 100.0; }
  double OffsetVolts(std::size_t range, std::size_t gain) const;

  /// At the converter.
  double VoltsPerCode() const;
  /// Volts at the input for each volt at the converter.
  double Scale(std::size_t range, std::size_t gain) const { return RangeFactor(range) / GainFactor(gain); }

  /// The smallest range that holds the window, which is in volts at the probe's tip; else the largest.
  std::size_t RangeForWindow(VoltRange window, int probe_factor) const;
  /// The highest gain that keeps the window within the converter's span; else the lowest.
  std::size_t GainForWindow(std::size_t range, VoltRange window, int probe_factor) const;
  /// The gain for a signal with these extremes, given in volts behind the divider. `gain` is kept while it is just
  /// over the mark, so that the choice does not flutter.
  std::size_t PickGainForExtremes(std::size_t gain, VoltRange extremes) const;

 private:
  const AnalogInputs& inputs_;
  const std::vector<GainStep>& steps_;
};

}  // namespace korvane
