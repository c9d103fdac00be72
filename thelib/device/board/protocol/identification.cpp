#include "device/board/protocol/identification.h"

#include <algorithm>
#include <random>

#include "device/board/protocol/info_block.h"

namespace korvane {
namespace {

constexpr std::array<std::uint8_t, 1> kAcknowledgement = {0xAA};

// Serial boards pad a reply to a slot of 32 bytes, and may flush stale slots ahead of it.
constexpr std::size_t kSlotBytes = 32;
constexpr std::size_t kThreeSlots = 3 * kSlotBytes;
constexpr std::size_t kSevenSlots = 7 * kSlotBytes;

}  // namespace

Identification::Half Identification::RandomChallenge() {
  std::random_device random;
  Half challenge{};
  for (std::uint8_t& byte : challenge) byte = static_cast<std::uint8_t>(random());
  return challenge;
}

std::optional<usb_sendbuffer> Identification::Step(std::span<const std::uint8_t> reply) {
  const auto advance = [this](const std::optional<usb_sendbuffer>& packet, State next) {
    state_ = packet ? next : State::kFailed;
    return packet;
  };
  switch (state_) {
    case State::kAwaitEcho: return advance(AnswerEcho(reply), State::kAwaitBoardHalf);
    case State::kAwaitBoardHalf: return advance(AnswerBoardHalf(reply), State::kAwaitBlock);
    case State::kAwaitBlock: return advance(AnswerBlock(reply), State::kAwaitLastReply);
    case State::kAwaitLastReply: state_ = State::kReady; break;
    default: break;
  }
  return std::nullopt;
}

bool Identification::IsWholeReply(std::span<const std::uint8_t> bytes) const {
  switch (state_) {
    case State::kAwaitEcho: return bytes.size() >= key_.pattern.size();
    case State::kAwaitBoardHalf: return bytes.size() >= challenge_.size();
    case State::kAwaitBlock: return ParseInfoBlock(protocol_, bytes).has_value();
    default: return true;
  }
}

std::optional<usb_sendbuffer> Identification::AnswerEcho(std::span<const std::uint8_t> reply) const {
  if (protocol_ == ProtocolClass::kUsbDev && (reply.size() == kSevenSlots || reply.size() == kThreeSlots)) {
    reply = reply.last(kSlotBytes);
  }
  const std::size_t size = key_.pattern.size();
  if (reply.size() < size || !std::ranges::equal(reply.first(size), key_.pattern)) return std::nullopt;
  return usb_sendbuffer(challenge_);
}

std::optional<usb_sendbuffer> Identification::AnswerBoardHalf(std::span<const std::uint8_t> reply) const {
  constexpr std::size_t kHalfBytes = std::tuple_size_v<Half>;
  const bool serial = protocol_ == ProtocolClass::kUsbDev;
  if (serial && reply.size() == kSevenSlots) reply = reply.last(kSlotBytes);
  if (serial ? reply.size() != kHalfBytes && reply.size() != kSlotBytes : reply.size() < kHalfBytes) {
    return std::nullopt;
  }
  std::array<std::uint8_t, 2 * kHalfBytes> both{};
  std::ranges::copy(reply.first(kHalfBytes), std::ranges::copy(challenge_, both.begin()).out);
  if (serial && BeginsSerialCommand(both[0])) both[0] = key_.substitute;
  return usb_sendbuffer(both);
}

std::optional<usb_sendbuffer> Identification::AnswerBlock(std::span<const std::uint8_t> reply) {
  std::optional<InfoBlock> block = ParseInfoBlock(protocol_, reply);
  if (!block) return std::nullopt;
  block_ = std::move(*block);
  return usb_sendbuffer(kAcknowledgement);
}

}  // namespace korvane
