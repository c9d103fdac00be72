#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "simulator/board_model.h"
#include "simulator/board_state.h"

namespace korvane::simulator {

/// The converter's own input runs from minus to plus this.
inline constexpr int kConverterPeakMv = 1000;

/// The option bytes of the two channels, from version 7 on: the larger of each two is the lowest code that is sent.
inline constexpr std::array<std::array<std::uint8_t, 2>, 2> kCodeMargins = {{{1, 2}, {3, 1}}};
inline constexpr int kRangeTableVersion = 7;

/// The straight line between the volts at an input and the codes on the wire.
struct Converter {
  double volts_per_code = 1;
  double volts_at_code_0 = 0;
  int lowest_code = 0;
  int highest_code = 255;

  // Inline: a capture asks for a million of them.
  std::uint16_t CodeOf(double volts) const {
    const double code = std::clamp<double>((volts - volts_at_code_0) / volts_per_code, lowest_code, highest_code);
    // The clamped code is never negative, where adding a half rounds; lround would be a call for every sample.
    return static_cast<std::uint16_t>(code + 0.5);  // NOLINT(bugprone-incorrect-roundings)
  }
};

/// The calibration entry that the information block gives for an amplifier's offset. Channels count from 0.
int OffsetEntryMv(const BoardModel& model, int channel, int gain_index, int range_index);

Converter ConverterOf(const BoardModel& model, int channel, const ChannelState& state);

/// The recorder's own calibration entry for an offset, in units of 10 uV at the converter, where its recorder section
/// has tables of its own.
int RecorderOffsetEntry(const BoardModel& model, int channel, int gain_index, int range_index);

/// The recorder's line: volts = attenuation x (low + offset + code x (high - low) / 255), with the offset its entry /
/// 100 read as millivolts, whichever section declares the entry.
Converter RecorderConverterOf(const BoardModel& model, int channel, const ChannelState& state);

}  // namespace korvane::simulator
