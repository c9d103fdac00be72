#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "device/board/board_options.h"
#include "device/board/transport/board_link.h"
#include "device/board/transport/read_ring.h"
#include "platform/usb/usb_bus.h"
#include "platform/worker.h"

namespace korvane {

/// The link to a board with three bulk pipes: packets out, replies in, samples in.
class WinUsbDev final : public BoardLink {
 public:
  struct Pipes {
    std::uint8_t packets = 0;
    std::uint8_t replies = 0;
    std::uint8_t samples = 0;
  };

  /// Fails when another program holds the board, or a pipe is missing.
  static Result<std::unique_ptr<BoardLink>> Open(UsbBus& bus, const UsbDeviceInfo& device, const BoardTiming& timing,
                                                 LinkEvents events);

  WinUsbDev(std::unique_ptr<UsbConnection> connection, Pipes pipes, const BoardTiming& timing, LinkEvents events);
  ~WinUsbDev() override { read_stop_.request_stop(); }

  bool Write(std::span<const std::uint8_t> packet) override;
  void TriggerRead(std::size_t bytes, BlockCallback on_block) override;
  void StartChunkedRead(std::size_t chunk_bytes, std::uint64_t total_bytes, ChunkCallback on_chunk,
                        RoomWait await_room) override;
  void CancelRead() override;
  void DrainRead() override;

 private:
  void ReadReplies(const std::stop_token& stop);
  bool AwaitEarlierReplies(const std::stop_token& stop);
  bool AreEarlierRepliesReported();
  void SubmitBlockPart(std::size_t offset);
  void ReadBlock(const std::stop_token& stop);
  void ReadChunks(ReadRing& reads, std::size_t chunk_bytes, std::uint64_t total_bytes, const ChunkCallback& on_chunk,
                  const RoomWait& await_room, const std::stop_token& stop);

  const std::unique_ptr<UsbConnection> connection_;
  const Pipes pipes_;
  const BoardTiming timing_;
  const LinkEvents events_;

  std::mutex replies_mutex_;
  std::condition_variable_any reply_reported_;
  ReadRing replies_;  // Changed by the reply reader only, under the lock.

  // The sample reader's while it has a task, and the caller's in between.
  std::vector<std::uint8_t> block_memory_;
  std::span<std::uint8_t> block_;
  std::unique_ptr<UsbTransfer> block_part_;
  BlockCallback on_block_;

  std::atomic<bool> reading_ = false;   // Only then does cancelling use up read_stop_.
  std::atomic<bool> draining_ = false;  // A read that is stopped meanwhile hands on what has come.
  std::stop_source read_stop_;

  std::jthread reply_reader_;
  Worker sample_reader_{"board samples", WakeUps::kPrompt};
};

}  // namespace korvane
