#include "logicmng/capture/mem_file_info.h"

#include <algorithm>

namespace korvane {

void LogicMemFileInfo::AddChannel(std::uint16_t channel, std::string_view name, bool visible, std::uint32_t kept) {
  channels.push_back(MakeChannelRecord(channel, name, visible, kept));
}

void LogicMemFileInfo::SetChannelName(std::string_view name, std::uint16_t channel) {
  if (!FindChannel(channel)) AddChannel(channel, DefaultChannelName(channel), true, 0);
  for (LogicChannelRecord& record : channels) {
    if (record.channel == channel) record.SetName(name);
  }
}

void LogicMemFileInfo::FillMissingChannels() {
  for (std::uint16_t channel = 0; channel < channel_count; ++channel) {
    if (!FindChannel(channel)) AddChannel(channel, DefaultChannelName(channel), true, 0);
  }
}

const LogicChannelRecord* LogicMemFileInfo::FindChannel(std::uint16_t channel) const {
  // By value: the packed fields must not be bound to references.
  const auto found =
      std::ranges::find_if(channels, [&](const LogicChannelRecord& record) { return record.channel == channel; });
  return found == channels.end() ? nullptr : &*found;
}

}  // namespace korvane
