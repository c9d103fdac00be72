#include "logicmng/capture/channel_record.h"

#include <fmt/format.h>

#include <algorithm>

namespace korvane {
namespace {

/// The longest start of `text` of at most `limit` bytes that does not end inside a UTF-8 character.
std::string_view CutUtf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t length = limit;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return text.substr(0, length);
}

}  // namespace

std::string_view LogicChannelRecord::Name() const {
  const std::string_view area(name.data(), name.size());
  return area.substr(0, area.find('\0'));
}

void LogicChannelRecord::SetName(std::string_view text) {
  name.fill('\0');
  std::ranges::copy(CutUtf8(text, kNameBytes - 1), name.begin());
}

void LogicChannelRecord::Mend() {
  name.back() = '\0';
  visible = visible != 0 ? 1 : 0;
}

LogicChannelRecord MakeChannelRecord(std::uint16_t channel, std::string_view name, bool visible, std::uint32_t kept) {
  LogicChannelRecord record{.channel = channel, .visible = visible ? std::uint16_t{1} : std::uint16_t{0}, .kept = kept};
  record.SetName(CutUtf8(name, LogicChannelRecord::kNewNameLength));
  return record;
}

std::string DefaultChannelName(unsigned channel) { return fmt::format("Channel {}", channel); }

}  // namespace korvane
