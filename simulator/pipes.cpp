#include "simulator/pipes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace korvane::simulator {
namespace {

constexpr std::size_t kPieceBytes = 64;
constexpr std::size_t kLongestReply = 1024;

// A paced stream is let out this often.
constexpr double kRealTimeStepSeconds = 0.001;

class BlockStream final : public SampleStream {
 public:
  explicit BlockStream(Bytes block) : block_(std::move(block)) {}

  void Fill(std::uint64_t position, std::span<std::uint8_t> out) const override {
    std::memcpy(out.data(), block_.data() + position, out.size());
  }

 private:
  Bytes block_;
};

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
  if (!held_up_.empty()) return held_up_.push_back({std::move(block)});
  DropSamples();
  samples_size_ = block.size();
  stream_ = std::make_shared<BlockStream>(std::move(block));
}

void Pipes::SendLateBlock(Bytes block, double now) { held_up_.push_back({std::move(block), now}); }

void Pipes::SendStream(std::shared_ptr<const SampleStream> stream, std::uint64_t bytes, const StreamTiming& timing,
                       Faults& faults) {
  DropSamples();
  stream_ = std::move(stream);
  samples_size_ = bytes;
  timing_ = timing;
  stall_at_ = std::exchange(faults.stall_stream_at, std::nullopt);
  cut_at_ = std::exchange(faults.unplug_stream_at, std::nullopt);
}

void Pipes::DropSamples() {
  stream_.reset();
  timing_ = {};
  samples_size_ = samples_sent_ = 0;
  stall_at_.reset();
  cut_at_.reset();
  cut_ = cut_taken_ = false;
}

void Pipes::DropEverything() {
  DropSamples();
  reply_pieces_.clear();
  held_up_.clear();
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

void Pipes::Deliver(Faults& faults, double now) {
  if (faults.halted) return EndReads(UsbOutcome::kFailed);
  DeliverReplies();

  do {
    const std::uint64_t available = Available(now);
    while (!sample_reads_.empty() && samples_sent_ < available) {
      Read& read = sample_reads_.front();
      read.filled += TakeSamples(read.buffer.subspan(read.filled), available, faults);
      // A transfer ends when it is full, or with the short packet that ends the stream.
      if (read.filled < read.buffer.size() && samples_sent_ < samples_size_) break;
      End(sample_reads_, sample_reads_.begin(), UsbOutcome::kCompleted);
    }
    // Blocks that are held up come only into a read that waits for them: no new capture drops them.
  } while (!sample_reads_.empty() && TakeHeldUpBlock(faults, now));
  // The limit stays until the cable is out.
  if (cut_at_ && samples_sent_ >= *cut_at_ && !cut_taken_) cut_ = true;
}

std::optional<double> Pipes::Due(const Faults& faults, double now) const {
  // Only blocks are held up, and they are there at once once they come.
  if (!held_up_.empty() && held_up_.front().taken) {
    const double comes = *held_up_.front().taken + faults.block_lateness_seconds;
    if (comes > now) return comes;
  }
  const std::uint64_t end =
      std::min({samples_size_, stall_at_.value_or(samples_size_), cut_at_.value_or(samples_size_)});
  if (sample_reads_.empty() || samples_sent_ >= end || timing_.pace == StreamPace::kInstant) return std::nullopt;
  const double rate = timing_.bytes_per_second;
  if (timing_.pace == StreamPace::kRealTime) {
    const double step = std::max(rate * kRealTimeStepSeconds, 1.0);
    return std::max(now, timing_.start + (static_cast<double>(samples_sent_) + step) / rate);
  }
  const double burst = timing_.burst_seconds;
  return timing_.start + (std::floor(std::max(now - timing_.start, 0.0) / burst) + 1) * burst;
}

bool Pipes::TakeCut() {
  cut_taken_ = cut_taken_ || cut_;
  return std::exchange(cut_, false);
}

Bytes Pipes::TakeAll(Faults& faults, double now) {
  Bytes bytes;
  for (const Bytes& piece : reply_pieces_) bytes.insert(bytes.end(), piece.begin(), piece.end());
  reply_pieces_.clear();
  do {
    const std::size_t before = bytes.size();
    bytes.resize(before + static_cast<std::size_t>(samples_size_ - samples_sent_));
    bytes.resize(before + TakeSamples(std::span(bytes).subspan(before), samples_size_, faults));
  } while (TakeHeldUpBlock(faults, now));
  return bytes;
}

bool Pipes::TakeHeldUpBlock(const Faults& faults, double now) {
  if (held_up_.empty() || samples_sent_ < samples_size_) return false;
  if (const auto taken = held_up_.front().taken; taken && *taken + faults.block_lateness_seconds > now) return false;
  Bytes block = std::move(held_up_.front().block);
  held_up_.pop_front();
  DropSamples();
  samples_size_ = block.size();
  stream_ = std::make_shared<BlockStream>(std::move(block));
  return true;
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

std::uint64_t Pipes::Available(double now) const {
  std::uint64_t available = samples_size_;
  const double rate = timing_.bytes_per_second;
  if (timing_.pace != StreamPace::kInstant && rate > 0) {
    double elapsed = std::max(now - timing_.start, 0.0);
    if (timing_.pace == StreamPace::kBursts)
      elapsed = std::floor(elapsed / timing_.burst_seconds) * timing_.burst_seconds;
    const double made = elapsed * rate;
    if (made < static_cast<double>(available)) available = static_cast<std::uint64_t>(made);
  }
  for (const auto& limit : {stall_at_, cut_at_}) available = std::min(available, limit.value_or(available));
  return available;
}

std::size_t Pipes::TakeSamples(std::span<std::uint8_t> buffer, std::uint64_t available, Faults& faults) {
  std::uint64_t count = std::min<std::uint64_t>(buffer.size(), available - samples_sent_);
  if (faults.stall_after_bytes) {
    count = std::min(count, *faults.stall_after_bytes);
    *faults.stall_after_bytes -= count;
  }
  if (count > 0) stream_->Fill(samples_sent_, buffer.first(count));
  samples_sent_ += count;
  return count;
}

}  // namespace korvane::simulator
