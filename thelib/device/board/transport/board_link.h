#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>

#include "device/board/sample_list.h"
#include "platform/status.h"

namespace korvane {

/// What a link reports unasked. Like all its callbacks these run on its own threads, and should only queue the news.
struct LinkEvents {
  /// One whole reply of a USB board, or whatever a serial board has sent before a pause. Never empty,
  /// and valid during the call.
  std::function<void(std::span<const std::uint8_t> bytes)> on_reply;
  std::function<void()> on_lost;
};

/// The open connection to one board, closed by its destruction. It is used by one thread.
///
/// One read of samples is pending at a time: a new one cancels it. A serial link has no sample pipe, and ignores reads.
class BoardLink {
 public:
  /// The bytes that really came. They belong to the link, and stay untouched until the next read is asked for.
  using BlockCallback = std::function<void(std::span<std::uint8_t> block)>;
  /// Gets no chunk when the stream has broken off.
  using ChunkCallback = std::function<void(std::optional<SampleBufferInfo> chunk)>;
  /// Called by a chunked read after each chunk that it has handed over, with the bytes of all it has handed over: waits
  /// until the consumer has room for more. The time spent in it does not count towards a chunk's lateness.
  using RoomWait = std::function<void(std::uint64_t handed_bytes, const std::stop_token& stop)>;

  virtual ~BoardLink() = default;

  /// False when the board has not taken the packet.
  [[nodiscard]] virtual bool Write(std::span<const std::uint8_t> packet) = 0;

  /// Reads one block without a time limit. The read is on the bus when this returns, or over: a block that the bus has
  /// whole at once is handed on before, on the calling thread. Replies that the board sent ahead of it are reported
  /// ahead of it. A chunked read is on the bus as well when it returns, and ends when a chunk is
  /// late; an unplugged board is reported as lost.
  /// The callback comes by value because a link that reads keeps it; one without a sample pipe drops it.
  // NOLINTBEGIN(performance-unnecessary-value-param)
  virtual void TriggerRead(std::size_t /*bytes*/, BlockCallback) {}
  virtual void StartChunkedRead(std::size_t /*chunk_bytes*/, std::uint64_t /*total_bytes*/, ChunkCallback, RoomWait) {}
  // NOLINTEND(performance-unnecessary-value-param)
  /// Afterwards no callback of the read runs.
  virtual void CancelRead() {}
  /// Ends a chunked read as `CancelRead` does, but first hands on through its callback, in chunks, every byte of it
  /// that has reached the host: of a board that is gone, or of one that the user has stopped.
  virtual void DrainRead() { CancelRead(); }
};

using LinkOpener = std::function<Result<std::unique_ptr<BoardLink>>(LinkEvents events)>;

}  // namespace korvane
