#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>

#include "platform/usb/usb_connection.h"
#include "simulator/board_state.h"

namespace korvane::simulator {

inline constexpr std::uint8_t kCommandEndpoint = 0x01;
inline constexpr std::uint8_t kReplyEndpoint = 0x81;
inline constexpr std::uint8_t kSampleEndpoint = 0x82;

/// What a board has to say, and the host's reads that wait for it. The board's lock guards it.
class Pipes {
 public:
  struct Read {
    const void* key = nullptr;  ///< Names the read when it is cancelled.
    std::uint8_t endpoint = 0;
    std::span<std::uint8_t> buffer;
    std::function<void(UsbResult)> done;  ///< Called once, under the board's lock.
    std::size_t filled = 0;
  };

  void SendReply(const Bytes& reply);
  void SendBlock(Bytes block);

  /// Sends 0, 1, 2 ... as little-endian 32-bit words, as fast as they are read.
  void SendCountingStream(std::uint64_t bytes);

  void DropSamples();
  void DropEverything();

  void Submit(Read read);
  void Cancel(const void* key);
  void EndReads(UsbOutcome outcome);

  /// Completes what reads it can.
  void Deliver(Faults& faults);

  /// For a serial line, which has one stream for everything.
  Bytes TakeAll(Faults& faults);

 private:
  void DeliverReplies();
  std::size_t TakeSamples(std::span<std::uint8_t> buffer, Faults& faults);

  std::deque<Read> reply_reads_;
  std::deque<Read> sample_reads_;
  std::deque<Bytes> reply_pieces_;
  Bytes block_;  // Empty while counting.
  std::uint64_t samples_size_ = 0;
  std::uint64_t samples_sent_ = 0;
};

}  // namespace korvane::simulator
