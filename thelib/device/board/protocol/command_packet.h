#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>

namespace korvane {

/// The instruments on a board. Each value is a capability bit, the tag of a section, and byte 0 of its packets.
enum class BoardPart : std::uint8_t { kGenerator = 1, kScope = 2, kRecorder = 4, kLogic = 8 };

template <std::same_as<BoardPart>... Parts>
constexpr unsigned MaskOf(Parts... parts) {
  return (static_cast<unsigned>(parts) | ...);
}

/// The parts that share the sample pipe, so that only one of them can capture at a time.
inline constexpr unsigned kSamplingParts = MaskOf(BoardPart::kScope, BoardPart::kRecorder, BoardPart::kLogic);

/// The channel byte of a packet that concerns a whole part.
inline constexpr int kAllChannels = 255;

enum class CommandCode : std::uint8_t {
  kStart = 1,
  kAcquire = 2,  ///< Answered with samples, not with a reply.
  kGain = 4,
  kRange = 6,
  kSampleRate = 8,
  kStop = 16,
  kTriggerMode = 17,
  kPrepare = 18,  ///< Opens every start.
  kTriggerLevel = 19,
  kTriggerSource = 20,
  kRollMode = 21,
  kKeepWaiting = 22,  ///< Answers the event "no trigger yet".
  kTriggerStyle = 24,
  kCoupling = 25,
  kCounterThresholds = 35,
  kTriggerHysteresis = 36,
  kForceTrigger = 37,
  kTriggerOption = 38,
  kTriggerPulseWidth = 39,
  kWaveform = 64,
  kWaveParameter = 65,
  kFrequency = 66,
  kSweepRange = 67,
  kDutyCycle = 68,
  kSweepWaveform = 69,
  kSweepDutyCycle = 70,
  kAmplitude = 71,
  kBias = 72,
  kStreamWidth = 130,  ///< Of each step of a stream: the recorder's channel count, the logic analyser's bits.
};

/// One packet for a board: a command, or a step of the identification.
class usb_sendbuffer {
 public:
  static constexpr std::size_t kCapacity = 24;

  usb_sendbuffer() = default;

  /// A command. Its value and each payload field go out in their own width and in the given byte order.
  template <std::unsigned_integral... Fields>
  usb_sendbuffer(std::endian order, BoardPart part, int channel, CommandCode code, std::uint32_t value,
                 Fields... payload)
      : bytes_{static_cast<std::uint8_t>(part), static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(code)},
        size_(kValueOffset) {
    static_assert(kValueOffset + (sizeof(value) + ... + sizeof(Fields)) <= kCapacity);
    AppendNumber(order, value);
    (AppendNumber(order, payload), ...);
    if constexpr (sizeof...(Fields) == 0) AppendNumber(order, std::uint8_t{0});
  }

  template <std::size_t N>
  explicit usb_sendbuffer(const std::array<std::uint8_t, N>& bytes) : size_(N) {
    static_assert(N <= kCapacity);
    std::ranges::copy(bytes, bytes_.begin());
  }

  std::span<const std::uint8_t> bytes() const { return {bytes_.data(), size_}; }
  BoardPart part() const { return BoardPart{bytes_[0]}; }
  CommandCode code() const { return CommandCode{bytes_[2]}; }

 private:
  static constexpr std::size_t kValueOffset = 3;

  template <std::unsigned_integral T>
  void AppendNumber(std::endian order, T number) {
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      const std::size_t place = order == std::endian::little ? i : sizeof(T) - 1 - i;
      bytes_[size_++] = static_cast<std::uint8_t>(number >> (8 * place));
    }
  }

  std::array<std::uint8_t, kCapacity> bytes_{};
  std::size_t size_ = 0;
};

/// How a part of a board answers its commands.
enum class AnswerLayout {
  kCodeAndStatus,  ///< (part, 255, code, status): the answer names the command that it answers.
  kStatusOnly,     ///< (part, 255, status): the short form, which answers the command written last.
};

/// The length of an answer, by which a serial line, which keeps no packet boundaries, tells where it ends.
constexpr std::size_t AnswerBytes(AnswerLayout layout) { return layout == AnswerLayout::kCodeAndStatus ? 4 : 3; }

/// Whether a reply is in fact an event of the oscilloscope, which answers no command. Its code is in byte 3.
constexpr bool IsBoardEvent(std::span<const std::uint8_t> reply) {
  constexpr std::uint8_t kEventMark = 255;
  return reply.size() > 3 && BoardPart{reply[0]} == BoardPart::kScope && reply[2] == kEventMark;
}

}  // namespace korvane
