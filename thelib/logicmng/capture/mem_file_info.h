#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "logicmng/capture/channel_record.h"

namespace korvane {

/// What a capture is, beside its records: channels, rate and the channels' names and flags.
struct LogicMemFileInfo {
  std::uint16_t channel_count = 8;  ///< 8 or 16 from a board; a multiple of 8 up to 32 from a file.
  std::uint32_t sample_rate = 0;    ///< Hz; never 0 in a capture.
  std::vector<LogicChannelRecord> channels;

  /// Appends a record; the name is cut to `LogicChannelRecord::kNewNameLength` bytes.
  void AddChannel(std::uint16_t channel, std::string_view name, bool visible, std::uint32_t kept);
  /// Writes the name into every record of that channel, and makes one when there is none.
  void SetChannelName(std::string_view name, std::uint16_t channel);
  /// Adds a record, with the default name and shown, for every channel below the count that has none, so that every
  /// channel's name and flag can be changed and saved.
  void FillMissingChannels();
  /// The first record of that channel, or null.
  const LogicChannelRecord* FindChannel(std::uint16_t channel) const;
};

}  // namespace korvane
