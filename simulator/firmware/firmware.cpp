#include "simulator/firmware/firmware.h"

#include <algorithm>
#include <utility>

#include "platform/usb/identify_defaults.h"
#include "simulator/firmware/information_block.h"
#include "simulator/firmware/wire.h"

namespace korvane::simulator {
namespace {

constexpr std::size_t kHalfBytes = 5;
constexpr std::uint8_t kAcknowledgement = 0xAA;
constexpr std::size_t kCommandHeadBytes = 3;

constexpr std::size_t kPaddedOffset = 192;
constexpr std::size_t kPaddedBytes = 224;

// The header's worth and a little: the first section breaks off.
constexpr std::size_t kMalformedBlockBytes = 56;

}  // namespace

Firmware::Firmware(const BoardModel& model, Surroundings& surroundings, Pipes& pipes)
    : model_(model), faults_(surroundings.faults), pipes_(pipes), information_block_(InformationBlock(model)) {
  if (model.generator) generator_.emplace(model);
  if (model.oscilloscope) oscilloscope_.emplace(model, generator_ ? &*generator_ : nullptr, surroundings, pipes);
  // A serial line has no sample pipe: such a recorder only takes its commands.
  if (model.recorder && model.oscilloscope && !model.IsSerial()) {
    recorder_.emplace(model, generator_ ? &*generator_ : nullptr, surroundings, pipes);
  }
  if (model.logic && !model.IsSerial()) logic_.emplace(model, surroundings, pipes);
}

std::optional<Command> Firmware::Receive(std::span<const std::uint8_t> packet, double now) {
  if (faults_.silent) return std::nullopt;
  if (std::ranges::equal(packet, kDefaultIdentifyPattern)) {
    if (Strikes(faults_.silent_identifications)) return std::nullopt;
    Echo();
    return std::nullopt;
  }
  // A packet of the wrong shape ends the exchange without a word.
  const Expected expected = std::exchange(expected_, Expected::kPattern);
  if (expected == Expected::kChallenge && packet.size() == kHalfBytes) {
    SendHandshake({0x3C, 0x71, 0x9E, 0x08, 0xD5});
    expected_ = Expected::kAnswer;
  } else if (expected == Expected::kAnswer && packet.size() == 2 * kHalfBytes) {
    SendInformationBlock();
    expected_ = Expected::kAcknowledgement;
  } else if (expected == Expected::kAcknowledgement && packet.size() == 1 && packet[0] == kAcknowledgement) {
    pipes_.SendReply({kAcknowledgement});
    expected_ = Expected::kCommand;
  } else if (expected == Expected::kCommand) {
    expected_ = Expected::kCommand;
    auto command = DecodeCommand(packet, model_.version);
    if (command) Obey(*command, now);
    return command;
  }
  return std::nullopt;
}

std::size_t Firmware::PacketLength(std::span<const std::uint8_t> bytes) const {
  const auto whole = [&](std::size_t length) { return bytes.size() >= length ? length : 0; };
  const std::size_t compared = std::min(bytes.size(), kDefaultIdentifyPattern.size());
  if (std::ranges::equal(bytes.first(compared), std::span(kDefaultIdentifyPattern).first(compared))) {
    return whole(kDefaultIdentifyPattern.size());
  }
  switch (expected_) {
    case Expected::kChallenge: return whole(kHalfBytes);
    case Expected::kAnswer: return whole(2 * kHalfBytes);
    case Expected::kCommand: return bytes.size() < kCommandHeadBytes ? 0 : whole(CommandLength(bytes));
    default: return 1;
  }
}

void Firmware::Disconnect() {
  expected_ = Expected::kPattern;
  if (oscilloscope_) oscilloscope_->Abort();
  pipes_.DropEverything();
}

void Firmware::Advance(double now) {
  if (oscilloscope_) oscilloscope_->Advance(now);
}

void Firmware::Echo() {
  Disconnect();
  Bytes echo(kDefaultIdentifyPattern.begin(), kDefaultIdentifyPattern.end());
  if (Strikes(faults_.wrong_echoes)) echo.back() ^= 1;
  SendHandshake(std::move(echo));
  expected_ = Expected::kChallenge;
}

void Firmware::SendHandshake(Bytes reply) {
  if (faults_.padded_handshake) {
    reply.insert(reply.begin(), kPaddedOffset, 0);
    reply.resize(kPaddedBytes);
  }
  pipes_.SendReply(reply);
}

void Firmware::SendInformationBlock() {
  Bytes block = faults_.information_block.value_or(information_block_);
  if (Strikes(faults_.malformed_blocks)) block.resize(kMalformedBlockBytes);
  pipes_.SendReply(block);
}

void Firmware::Obey(const Command& command, double now) {
  if (command.board == kGenerator && generator_) {
    pipes_.SendReply(generator_->Handle(command, oscilloscope_ ? oscilloscope_->Clock(now) : now));
  } else if (command.board == kOscilloscope && oscilloscope_) {
    oscilloscope_->Handle(command, now);
  } else if (command.board == kRecorder && recorder_) {
    recorder_->Handle(command, now);
  } else if (command.board == kLogic && logic_) {
    logic_->Handle(command, now);
  } else {
    pipes_.SendReply(Reply(command, true));
  }
}

}  // namespace korvane::simulator
