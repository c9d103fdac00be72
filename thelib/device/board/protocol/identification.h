#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "device/board/board_info.h"
#include "device/board/board_options.h"
#include "device/board/protocol/command_packet.h"

namespace korvane {

/// Whether a serial board would take a packet that begins with this byte for a command.
constexpr bool BeginsSerialCommand(std::uint8_t byte) {
  const BoardPart part{byte};
  return part == BoardPart::kGenerator || part == BoardPart::kScope || part == BoardPart::kRecorder;
}

/// One attempt at the exchange that follows every open: the board echoes a pattern, both sides swap five bytes, and the
/// board sends its information block, which the host acknowledges.
class Identification {
 public:
  enum class State { kAwaitEcho, kAwaitBoardHalf, kAwaitBlock, kAwaitLastReply, kReady, kFailed };
  using Half = std::array<std::uint8_t, 5>;

  static Half RandomChallenge();

  Identification(ProtocolClass protocol, const IdentifyKey& key, const Half& challenge)
      : protocol_(protocol), key_(key), challenge_(challenge) {}

  usb_sendbuffer FirstPacket() const { return usb_sendbuffer(key_.pattern); }

  /// Takes the board's reply and returns the packet to send next. There is none once the attempt has ended either way.
  std::optional<usb_sendbuffer> Step(std::span<const std::uint8_t> reply);

  /// Whether these bytes of a serial line can be all of the reply that is awaited.
  bool IsWholeReply(std::span<const std::uint8_t> bytes) const;

  State state() const { return state_; }
  /// Valid in state `kReady`.
  const InfoBlock& block() const { return block_; }

 private:
  std::optional<usb_sendbuffer> AnswerEcho(std::span<const std::uint8_t> reply) const;
  std::optional<usb_sendbuffer> AnswerBoardHalf(std::span<const std::uint8_t> reply) const;
  std::optional<usb_sendbuffer> AnswerBlock(std::span<const std::uint8_t> reply);

  ProtocolClass protocol_;
  IdentifyKey key_;
  Half challenge_;
  State state_ = State::kAwaitEcho;
  InfoBlock block_;
};

}  // namespace korvane
