#include "simulator/pipes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace korvane::simulator {
namespace {

constexpr std::size_t kPieceBytes = 64;
constexpr std::size_t kLongestReply = 1024;

void Count(std::uint64_t position, std::span<std::uint8_t> out) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::size_t kWord = sizeof(std::uint32_t);
  for (std::size_t i = 0; i < out.size();) {
    const auto word = static_cast<std::uint32_t>((position + i) / kWord);
    const std::size_t byte = (position + i) % kWord;
    if (byte == 0 && out.size() - i >= kWord) {
      std::memcpy(&out[i], &word, kWord);
      i += kWord;
    } else {
      out[i++] = static_cast<std::uint8_t>(word >> (8 * byte));
    }
  }
}

void End(std::deque<Pipes::Read>& reads, const std::deque<Pipes::Read>::iterator& read, UsbOutcome outcome) {
  const Pipes::Read ended = std::move(*read);
  reads.erase(read);
  ended.done({outcome, ended.filled});
}

}  // namespace

void Pipes::SendReply(const Bytes& reply) {
  // A reply of whole pieces ends with an empty one, unless it has the greatest length.
  for (std::size_t at = 0; at <= reply.size() && at < kLongestReply; at += kPieceBytes) {
    const auto piece = std::span(reply).subspan(at, std::min(kPieceBytes, reply.size() - at));
    reply_pieces_.emplace_back(piece.begin(), piece.end());
  }
}

void Pipes::SendBlock(Bytes block) {
  DropSamples();
  block_ = std::move(block);
  samples_size_ = block_.size();
}

void Pipes::SendCountingStream(std::uint64_t bytes) {
  DropSamples();
  samples_size_ = bytes;
}

void Pipes::DropSamples() {
  block_.clear();
  samples_size_ = samples_sent_ = 0;
}

void Pipes::DropEverything() {
  DropSamples();
  reply_pieces_.clear();
}

void Pipes::Submit(Read read) {
  (read.endpoint == kReplyEndpoint ? reply_reads_ : sample_reads_).push_back(std::move(read));
}

void Pipes::Cancel(const void* key) {
  for (auto* reads : {&reply_reads_, &sample_reads_}) {
    const auto read = std::ranges::find(*reads, key, &Read::key);
    if (read != reads->end()) End(*reads, read, UsbOutcome::kCancelled);
  }
}

void Pipes::EndReads(UsbOutcome outcome) {
  for (auto* reads : {&reply_reads_, &sample_reads_}) {
    while (!reads->empty()) End(*reads, reads->begin(), outcome);
  }
}

void Pipes::Deliver(Faults& faults) {
  if (faults.halted) return EndReads(UsbOutcome::kFailed);
  DeliverReplies();

  while (!sample_reads_.empty() && samples_sent_ < samples_size_) {
    Read& read = sample_reads_.front();
    read.filled += TakeSamples(read.buffer.subspan(read.filled), faults);
    if (read.filled < read.buffer.size() && samples_sent_ < samples_size_) return;
    End(sample_reads_, sample_reads_.begin(), UsbOutcome::kCompleted);
  }
}

Bytes Pipes::TakeAll(Faults& faults) {
  Bytes bytes;
  for (const Bytes& piece : reply_pieces_) bytes.insert(bytes.end(), piece.begin(), piece.end());
  reply_pieces_.clear();
  const std::size_t replies = bytes.size();
  bytes.resize(replies + block_.size());
  bytes.resize(replies + TakeSamples(std::span(bytes).subspan(replies), faults));
  return bytes;
}

void Pipes::DeliverReplies() {
  for (; !reply_reads_.empty() && !reply_pieces_.empty(); reply_pieces_.pop_front()) {
    Read& read = reply_reads_.front();
    const Bytes& piece = reply_pieces_.front();
    read.filled = std::min(piece.size(), read.buffer.size());
    std::copy_n(piece.begin(), read.filled, read.buffer.begin());
    End(reply_reads_, reply_reads_.begin(), read.filled == piece.size() ? UsbOutcome::kCompleted : UsbOutcome::kFailed);
  }
}

std::size_t Pipes::TakeSamples(std::span<std::uint8_t> buffer, Faults& faults) {
  std::uint64_t count = std::min<std::uint64_t>(buffer.size(), samples_size_ - samples_sent_);
  if (faults.stall_after_bytes) {
    count = std::min(count, *faults.stall_after_bytes);
    *faults.stall_after_bytes -= count;
  }
  if (block_.empty()) {
    Count(samples_sent_, buffer.first(count));
  } else {
    std::copy_n(block_.data() + samples_sent_, count, buffer.data());
  }
  samples_sent_ += count;
  return count;
}

}  // namespace korvane::simulator
