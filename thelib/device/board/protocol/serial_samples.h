#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace korvane {

/// The head of the packet with which a serial board answers the acquire command.
struct SerialSampleHeader {
  int channel_count = 0;                       ///< 1, or 2 interleaved.
  std::array<double, 2> volts_per_code{1, 1};  ///< Of channel 1 and channel 2.
  std::array<double, 2> zero_volts{};          ///< To be subtracted.
  std::size_t samples_offset = 0;
  std::size_t sample_bytes = 0;
};

/// The header of a whole sample packet; none when the packet is malformed or lacks bytes.
std::optional<SerialSampleHeader> ParseSerialSamplePacket(std::span<const std::uint8_t> packet);

/// Whether these bytes are the beginning of a sample packet whose rest is yet to come.
bool IsPartialSerialSamplePacket(std::span<const std::uint8_t> bytes);

/// How many of these bytes, which hold a whole sample packet, are the packet; all of them if its head is malformed.
std::size_t SerialSamplePacketLength(std::span<const std::uint8_t> bytes);

}  // namespace korvane
