#include "device/board/protocol/serial_samples.h"

#include <algorithm>

#include "device/board/protocol/byte_reader.h"

namespace korvane {
namespace {

constexpr std::size_t kShortestPacket = 100;
constexpr std::size_t kMostSampleBytes = 1 << 20;
constexpr double kUnitsPerVolt = 100'000;

std::optional<SerialSampleHeader> ParseHeader(std::span<const std::uint8_t> packet) {
  BoardByteReader in(packet);
  SerialSampleHeader header;
  in.Skip(1);
  const std::size_t channels = in.Byte();
  if (channels != 1 && channels != 2) return std::nullopt;
  header.channel_count = static_cast<int>(channels);
  in.Skip(channels);
  for (std::size_t i = 0; i < channels; ++i) header.volts_per_code[i] = in.Long() / kUnitsPerVolt;
  for (std::size_t i = 0; i < channels; ++i) header.zero_volts[i] = in.Long() / kUnitsPerVolt;
  in.Skip(6);
  header.sample_bytes = in.Long();
  header.samples_offset = packet.size() - in.rest().size();
  if (in.failed() || header.sample_bytes > kMostSampleBytes) return std::nullopt;
  return header;
}

}  // namespace

std::optional<SerialSampleHeader> ParseSerialSamplePacket(std::span<const std::uint8_t> packet) {
  return IsPartialSerialSamplePacket(packet) ? std::nullopt : ParseHeader(packet);
}

bool IsPartialSerialSamplePacket(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kShortestPacket) return true;
  const auto header = ParseHeader(bytes);
  return header && bytes.size() < header->samples_offset + header->sample_bytes;
}

std::size_t SerialSamplePacketLength(std::span<const std::uint8_t> bytes) {
  const auto header = ParseHeader(bytes);
  if (!header) return bytes.size();
  return std::min(std::max(header->samples_offset + header->sample_bytes, kShortestPacket), bytes.size());
}

}  // namespace korvane
