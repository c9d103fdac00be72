#include "device/board/transport/usb_link.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kReplyEndpoint = 0x81;
constexpr std::size_t kReplyPieceBytes = 64;
constexpr std::size_t kLongestReply = 1024;
constexpr std::size_t kReplyReads = 4;

// The system allows 16 MiB of transfers in all.
constexpr std::size_t kLongestBlockRead = 4 << 20;
constexpr std::size_t kStreamReads = 16;
constexpr std::size_t kLongestStreamRead = 256 << 10;
constexpr std::size_t kBusPacketBytes = 512;

/// Cuts a stream into chunks of one size; the last may be shorter.
class ChunkCutter {
 public:
  ChunkCutter(std::size_t chunk_bytes, std::uint64_t total_bytes) : chunk_bytes_(chunk_bytes), missing_(total_bytes) {}

  std::uint64_t missing() const { return missing_; }

  /// True when at least one chunk has been finished.
  bool Add(std::span<const std::uint8_t> bytes, const BoardLink::ChunkCallback& on_chunk) {
    const std::uint64_t first_index = index_;
    while (!bytes.empty()) {
      if (chunk_.empty()) chunk_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(chunk_bytes_, missing_)));
      const auto taken = bytes.first(std::min(bytes.size(), chunk_bytes_ - chunk_.size()));
      chunk_.insert(chunk_.end(), taken.begin(), taken.end());
      bytes = bytes.subspan(taken.size());
      missing_ -= taken.size();
      if (chunk_.size() == chunk_bytes_ || missing_ == 0) {
        on_chunk(SampleBufferInfo{std::exchange(chunk_, {}), index_++});
      }
    }
    return index_ != first_index;
  }

  /// Hands on what a stream that ends early has left of its last chunk.
  void Flush(const BoardLink::ChunkCallback& on_chunk) {
    if (!chunk_.empty()) on_chunk(SampleBufferInfo{std::exchange(chunk_, {}), index_++});
  }

 private:
  const std::size_t chunk_bytes_;
  std::uint64_t missing_;
  std::uint64_t index_ = 0;
  std::vector<std::uint8_t> chunk_;
};

// What a stopped read has left: the reads that have ended, and part of the one that was under way.
void HandOnWhatCame(ReadRing& reads, ChunkCutter& cutter, const BoardLink::ChunkCallback& on_chunk) {
  try {
    while (!reads.IsEmpty()) cutter.Add(reads.Retire(reads.Oldest().Wait(std::chrono::milliseconds::zero())), on_chunk);
    cutter.Flush(on_chunk);
  } catch (const std::bad_alloc&) {
    // What is left is lost with the board.
  }
}

WinUsbDev::Pipes QueryPipes(const UsbConnection& connection) {
  WinUsbDev::Pipes pipes;
  for (const std::uint8_t endpoint : connection.BulkEndpoints()) {
    const bool in = (endpoint & kUsbEndpointIn) != 0;
    (!in ? pipes.packets : endpoint == kReplyEndpoint ? pipes.replies : pipes.samples) = endpoint;
  }
  return pipes;
}

}  // namespace

Result<std::unique_ptr<BoardLink>> WinUsbDev::Open(UsbBus& bus, const UsbDeviceInfo& device, const BoardTiming& timing,
                                                   LinkEvents events) {
  auto connection = bus.Open(device);
  if (!connection) return connection.GetStatus();
  const Pipes pipes = QueryPipes(**connection);
  if (pipes.packets == 0 || pipes.replies == 0 || pipes.samples == 0) {
    return Status::Failure("The board at " + device.port.Name() + " lacks one of its three pipes.");
  }
  return std::unique_ptr<BoardLink>(
      std::make_unique<WinUsbDev>(std::move(*connection), pipes, timing, std::move(events)));
}

WinUsbDev::WinUsbDev(std::unique_ptr<UsbConnection> connection, Pipes pipes, const BoardTiming& timing,
                     LinkEvents events)
    : connection_(std::move(connection)),
      pipes_(pipes),
      timing_(timing),
      events_(std::move(events)),
      replies_(*connection_, pipes.replies, kReplyReads, kLongestReply) {
  replies_.Fill();
  reply_reader_ = std::jthread([this](const std::stop_token& stop) {
    const PromptWakeUps prompt;  // each answer lets the next command go
    ReadReplies(stop);
  });
}

bool WinUsbDev::Write(std::span<const std::uint8_t> packet) {
  const UsbResult result = connection_->Write(pipes_.packets, packet, timing_.write_limit);
  return result.Completed() && result.bytes == packet.size();
}

void WinUsbDev::TriggerRead(std::size_t bytes, BlockCallback on_block) {
  CancelRead();
  if (block_memory_.size() < bytes) block_memory_.resize(bytes);
  block_ = std::span(block_memory_).first(bytes);
  on_block_ = std::move(on_block);
  SubmitBlockPart(0);
  reading_ = true;
  // A bus that has the whole block at once, as a simulated board's does once the board has taken it, has ended the read
  // already: waking the sample reader only to find it over and hand it back would cost two wake-ups of a frame. Only
  // the sample reader waits, for replies that are still to be reported or for a lost board.
  if (bytes <= kLongestBlockRead && block_part_->IsOver()) {
    const UsbResult result = block_part_->Wait();
    if (result.Completed() && AreEarlierRepliesReported()) {
      reading_ = false;
      return on_block_(block_.first(result.bytes));
    }
  }
  sample_reader_.Post([this] { ReadBlock(read_stop_.get_token()); });
}

void WinUsbDev::StartChunkedRead(std::size_t chunk_bytes, std::uint64_t total_bytes, ChunkCallback on_chunk,
                                 RoomWait await_room) {
  CancelRead();
  const std::size_t packets = (std::min(chunk_bytes, kLongestStreamRead) + kBusPacketBytes - 1) / kBusPacketBytes;
  auto reads = std::make_shared<ReadRing>(*connection_, pipes_.samples, kStreamReads, packets * kBusPacketBytes);
  reads->Fill(total_bytes);
  reading_ = true;
  sample_reader_.Post([=, this, reads = std::move(reads), stop = read_stop_.get_token()] {
    ReadChunks(*reads, chunk_bytes, total_bytes, on_chunk, await_room, stop);
  });
}

void WinUsbDev::CancelRead() {
  if (reading_.exchange(false)) read_stop_.request_stop();
  // A read that lingered could swallow the beginning of what the next command asks for.
  sample_reader_.Flush();
  if (read_stop_.stop_requested()) read_stop_ = {};
}

void WinUsbDev::DrainRead() {
  draining_ = true;
  CancelRead();
  draining_ = false;
}

void WinUsbDev::ReadReplies(const std::stop_token& stop) {
  NameThisThread("board replies");
  std::vector<std::uint8_t> reply;
  while (true) {
    const UsbResult result = replies_.Oldest().Wait({}, stop);
    if (stop.stop_requested()) return;
    if (!result.Completed()) return events_.on_lost();

    const std::lock_guard lock(replies_mutex_);
    const auto piece = replies_.Retire(result);
    reply.insert(reply.end(), piece.begin(), piece.end());
    replies_.Fill();
    const bool goes_on = piece.size() == kReplyPieceBytes && reply.size() < kLongestReply;
    if (!goes_on && !reply.empty()) {
      events_.on_reply(reply);
      reply.clear();
    }
    reply_reported_.notify_all();
  }
}

// The trigger position of a block travels on the other pipe, just ahead of it, and so may the answer to a stream's
// acquire command.
bool WinUsbDev::AwaitEarlierReplies(const std::stop_token& stop) {
  std::unique_lock lock(replies_mutex_);
  return reply_reported_.wait(lock, stop, [this] { return !replies_.Oldest().IsOver(); });
}

bool WinUsbDev::AreEarlierRepliesReported() {
  const std::lock_guard lock(replies_mutex_);
  return !replies_.Oldest().IsOver();
}

void WinUsbDev::SubmitBlockPart(std::size_t offset) {
  const auto part = block_.subspan(offset, std::min(block_.size() - offset, kLongestBlockRead));
  block_part_ = connection_->SubmitRead(pipes_.samples, part);
}

void WinUsbDev::ReadBlock(const std::stop_token& stop) {
  std::size_t received = 0;
  while (true) {
    const UsbResult result = block_part_->Wait({}, stop);
    if (stop.stop_requested()) return;
    if (!result.Completed()) return events_.on_lost();
    received += result.bytes;
    if (result.bytes < kLongestBlockRead || received == block_.size()) break;
    SubmitBlockPart(received);
  }
  if (!AwaitEarlierReplies(stop)) return;
  reading_ = false;
  on_block_(block_.first(received));
}

void WinUsbDev::ReadChunks(ReadRing& reads, std::size_t chunk_bytes, std::uint64_t total_bytes,
                           const ChunkCallback& on_chunk, const RoomWait& await_room, const std::stop_token& stop) {
  ChunkCutter cutter(chunk_bytes, total_bytes);
  const auto stopped = [&] {
    if (draining_) HandOnWhatCame(reads, cutter, on_chunk);
  };
  Clock::time_point due = Clock::now() + timing_.chunk_limit;
  while (cutter.missing() > 0) {
    reads.Fill(cutter.missing());
    const UsbResult result =
        reads.Oldest().Wait(std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()), stop);
    if (stop.stop_requested()) return stopped();
    const bool unplugged = result.outcome == UsbOutcome::kUnplugged;
    // Some boards answer the acquire command too, before the stream: the answer must not look like that of a later one.
    // A board that is gone answers nothing more.
    if (!unplugged && !AwaitEarlierReplies(stop)) return stopped();
    try {
      if (cutter.Add(reads.Retire(result), on_chunk) && !unplugged) {
        // The reads already on the bus go on filling; only the next ones wait.
        if (await_room && cutter.missing() > 0) await_room(total_bytes - cutter.missing(), stop);
        if (stop.stop_requested()) return stopped();
        due = Clock::now() + timing_.chunk_limit;
      }
      // Every byte that came before a stall or the loss of the board goes on, ahead of the end.
      if (unplugged || (!result.Completed() && cutter.missing() > 0)) {
        cutter.Flush(on_chunk);
        return unplugged ? events_.on_lost() : on_chunk(std::nullopt);
      }
    } catch (const std::bad_alloc&) {
      return unplugged ? events_.on_lost() : on_chunk(std::nullopt);
    }
  }
}

}  // namespace korvane
