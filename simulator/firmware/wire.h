#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "simulator/board_state.h"

namespace korvane::simulator {

/// The first byte of commands and replies, and the capability bits.
enum BoardByte : std::uint8_t { kGenerator = 1, kOscilloscope = 2, kRecorder = 4, kLogic = 8 };

inline constexpr std::uint8_t kAllChannels = 255;

enum Code : std::uint8_t {
  kStart = 1,
  kAcquire = 2,
  kSetGain = 4,
  kSetRange = 6,
  kSetRate = 8,
  kStop = 16,
  kSetTriggerMode = 17,
  kPrepare = 18,
  kSetTriggerLevel = 19,
  kSetTriggerSource = 20,
  kSetRolling = 21,
  kKeepWaiting = 22,
  kSetTriggerStyle = 24,
  kSetCoupling = 25,
  kSetCounterThresholds = 35,
  kSetHysteresis = 36,
  kForceTrigger = 37,
  kSetTriggerOption = 38,
  kSetPulseWidths = 39,
  kSetWave = 64,
  kSetFrequency = 66,
  kSetSweep = 67,
  kSetLowShare = 68,
  kSetSweepWave = 69,
  kSetSweepDuty = 70,
  kSetAmplitude = 71,
  kSetBias = 72,
};

/// From this protocol version on, commands are big-endian and the information block has its newest forms.
inline constexpr int kBigEndianVersion = 10;

/// The length of the command that begins these bytes, for a line without packet boundaries. Needs three bytes.
std::size_t CommandLength(std::span<const std::uint8_t> bytes);

/// Nothing for a packet that is too short.
std::optional<Command> DecodeCommand(std::span<const std::uint8_t> packet, int version);

/// (board, 255, code, status), or (board, 255, status) from the firmwares that do not name the command.
Bytes Reply(const Command& command, bool names_the_command);

/// Builds what a board sends, which is always big-endian.
class Message {
 public:
  Message& U8(std::int64_t value) { return Append(value, 1); }
  Message& U16(std::int64_t value) { return Append(value, 2); }
  Message& U32(std::int64_t value) { return Append(value, 4); }
  Message& Zeros(std::size_t count);

  const Bytes& bytes() const { return bytes_; }

 private:
  Message& Append(std::int64_t value, int width);

  Bytes bytes_;
};

}  // namespace korvane::simulator
