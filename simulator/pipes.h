#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "platform/usb/usb_connection.h"
#include "simulator/board_state.h"

namespace korvane::simulator {

inline constexpr std::uint8_t kCommandEndpoint = 0x01;
inline constexpr std::uint8_t kReplyEndpoint = 0x81;
inline constexpr std::uint8_t kSampleEndpoint = 0x82;

/// The bytes of a sample stream, made where they are read, so that a stream of any length takes little memory.
class SampleStream {
 public:
  virtual ~SampleStream() = default;
  /// Writes the bytes from `position` on into `out`.
  virtual void Fill(std::uint64_t position, std::span<std::uint8_t> out) const = 0;
};

/// When the bytes of a stream may leave. Times are seconds, as the board counts them.
struct StreamTiming {
  StreamPace pace = StreamPace::kInstant;
  double start = 0;
  double bytes_per_second = 0;
  double burst_seconds = 0;
};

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
  /// Samples that are there at once, unless a late block holds the pipe up: then they come after it.
  void SendBlock(Bytes block);
  /// A block taken at `now` that comes `Faults::block_lateness_seconds` later, as a transfer held up on the way would.
  /// It holds up what follows it on the pipe.
  void SendLateBlock(Bytes block, double now);
  /// Takes the faults that concern the next stream.
  void SendStream(std::shared_ptr<const SampleStream> stream, std::uint64_t bytes, const StreamTiming& timing,
                  Faults& faults);

  void DropSamples();
  void DropEverything();

  void Submit(Read read);
  void Cancel(const void* key);
  void EndReads(UsbOutcome outcome);

  /// Completes what reads it can.
  void Deliver(Faults& faults, double now);
  /// When Deliver() next has more samples for a waiting read, or a late block comes.
  std::optional<double> Due(const Faults& faults, double now) const;
  /// Whether the stream has just reached the byte at which the cable is to be pulled. True once.
  bool TakeCut();

  /// For a serial line, which has one stream for everything.
  Bytes TakeAll(Faults& faults, double now);

 private:
  /// A block on its way that waits for the late one ahead of it, or the late one itself.
  struct HeldUpBlock {
    Bytes block;
    std::optional<double> taken{};  ///< When the late one was taken.
  };

  void DeliverReplies();
  /// Puts the block in front of those that are held up into the pipe, once the pipe is empty and the block may come.
  bool TakeHeldUpBlock(const Faults& faults, double now);
  std::uint64_t Available(double now) const;
  std::size_t TakeSamples(std::span<std::uint8_t> buffer, std::uint64_t available, Faults& faults);

  std::deque<Read> reply_reads_;
  std::deque<Read> sample_reads_;
  std::deque<Bytes> reply_pieces_;
  std::deque<HeldUpBlock> held_up_;
  std::shared_ptr<const SampleStream> stream_;
  StreamTiming timing_;
  std::uint64_t samples_size_ = 0;
  std::uint64_t samples_sent_ = 0;
  std::optional<std::uint64_t> stall_at_;
  std::optional<std::uint64_t> cut_at_;
  bool cut_ = false;
  bool cut_taken_ = false;
};

}  // namespace korvane::simulator
