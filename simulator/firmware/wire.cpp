#include "simulator/firmware/wire.h"

#include <algorithm>

namespace korvane::simulator {
namespace {

constexpr std::size_t kValueOffset = 3;
constexpr std::size_t kPayloadOffset = 7;
constexpr std::size_t kWordBytes = 4;

enum ReplyStatus : std::uint8_t { kDone = 0, kStopped = 1, kStarted = 16 };

// The acquire command may have a payload too, but not on a serial line.
std::size_t PayloadLength(int code) {
  switch (code) {
    case kSetGain:
    case kSetRange: return 2;
    case kSetRate:
    case kSetTriggerOption: return 4;
    case kSetPulseWidths: return 8;
    case kSetSweep: return 16;
    case kSetCounterThresholds: return 17;
    default: return 0;
  }
}

std::uint32_t Field(std::span<const std::uint8_t> bytes, int version) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    value = value << 8 | bytes[version >= kBigEndianVersion ? i : bytes.size() - 1 - i];
  }
  return value;
}

}  // namespace

std::size_t CommandLength(std::span<const std::uint8_t> bytes) {
  return kPayloadOffset + std::max<std::size_t>(PayloadLength(bytes[2]), 1);
}

std::optional<Command> DecodeCommand(std::span<const std::uint8_t> packet, int version) {
  if (packet.size() <= kPayloadOffset || packet.size() < CommandLength(packet)) return std::nullopt;
  Command command{packet[0], packet[1], packet[2], Field(packet.subspan(kValueOffset, kWordBytes), version), {}};

  auto rest = packet.subspan(kPayloadOffset);
  if (rest.size() == 1) return command;
  while (!rest.empty()) {
    // What does not fill a word comes first: the 16-bit payloads, and the flag before the counter's thresholds.
    const std::size_t width = rest.size() % kWordBytes == 0 ? kWordBytes : rest.size() % kWordBytes;
    command.payload.push_back(Field(rest.first(width), version));
    rest = rest.subspan(width);
  }
  return command;
}

Bytes Reply(const Command& command, bool names_the_command) {
  const ReplyStatus status = command.code == kStart ? kStarted : command.code == kStop ? kStopped : kDone;
  Message reply;
  reply.U8(command.board).U8(kAllChannels);
  if (names_the_command) reply.U8(command.code);
  return reply.U8(status).bytes();
}

Message& Message::Zeros(std::size_t count) {
  bytes_.resize(bytes_.size() + count);
  return *this;
}

Message& Message::Append(std::int64_t value, int width) {
  while (width-- > 0) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * width)));
  return *this;
}

}  // namespace korvane::simulator
