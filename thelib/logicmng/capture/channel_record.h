#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

#pragma pack(push, 1)
/// How a capture describes one of its channels: the same 275 bytes in memory and in a `.logic` file. Its numbers lie
/// unaligned: read them by value, never bind a reference to them.
struct LogicChannelRecord {
  /// Bytes of the name area, the terminator included.
  static constexpr std::size_t kNameBytes = 255;
  /// What a new record keeps of a name.
  static constexpr std::size_t kNewNameLength = 31;

  std::array<char, 7> tag{'C', 'H', 'A', 'N', 'N', 'E', 'L'};
  std::uint8_t reserved = 0;
  std::uint16_t channel = 0;
  std::uint16_t visible = 1;  ///< 0 or 1.
  std::array<char, kNameBytes> name{};
  std::uint32_t kept = 0;  ///< Carried for the plot, which writes it back unchanged.
  std::uint32_t reserved_end = 0;

  bool operator==(const LogicChannelRecord&) const = default;
  bool HasTag() const { return tag == LogicChannelRecord().tag; }
  /// Up to the terminator, and never beyond the area.
  std::string_view Name() const;
  /// Cuts the name to what the area holds with its terminator, at a character's end, and clears the rest of the area.
  void SetName(std::string_view text);
  /// Terminates the name and makes the flag 0 or 1, so that a record read from a file is a sound one.
  void Mend();
};
#pragma pack(pop)
static_assert(sizeof(LogicChannelRecord) == 275);

/// A new record: its name is cut to `LogicChannelRecord::kNewNameLength` bytes, at a character's end.
LogicChannelRecord MakeChannelRecord(std::uint16_t channel, std::string_view name, bool visible, std::uint32_t kept);

/// "Channel 3": the name of a channel that nobody named.
std::string DefaultChannelName(unsigned channel);

}  // namespace korvane
