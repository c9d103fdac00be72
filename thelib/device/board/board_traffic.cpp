// The traffic of an open board: the command queue, replies and samples.

#include "device/board/board.h"
#include "device/board/protocol/serial_samples.h"

namespace korvane {

bool BasicUsbDev::PushBackCommand(const usb_sendbuffer& packet, const BlockRequest& request) {
  return Push({packet, request}, false);
}

bool BasicUsbDev::PushFrontCommand(const usb_sendbuffer& packet) { return Push({packet, {}}, true); }

bool BasicUsbDev::Push(const Command& command, bool front) {
  const std::lock_guard lock(mutex_);
  if (phase_ != Phase::kOpen) return false;
  if (queue_.empty()) worker_.Post([this] { SendNext(); });
  queue_.insert(front ? queue_.begin() : queue_.end(), command);
  return true;
}

void BasicUsbDev::RemoveBoard(BoardPart part, bool keep_stops) {
  const std::lock_guard lock(mutex_);
  std::erase_if(queue_, [part, keep_stops](const Command& command) {
    return command.packet.part() == part && !(keep_stops && command.packet.code() == CommandCode::kStop);
  });
}

void BasicUsbDev::ReleaseQueue() {
  awaited_ = Awaited::kNothing;
  SendNext();
}

// A stream lets the queue go on only while the queue waits for it: a packet sent meanwhile waits for its own answer.
void BasicUsbDev::ReleaseAwaitedSamples() {
  if (awaited_ == Awaited::kSamples) ReleaseQueue();
}

void BasicUsbDev::SendNext() {
  std::unique_lock lock(mutex_);
  if (awaited_ == Awaited::kNothing && !queue_.empty()) {
    const auto [packet, request] = queue_.front();
    queue_.erase(queue_.begin());
    lock.unlock();

    awaited_ = packet.code() == CommandCode::kAcquire ? Awaited::kSamples : Awaited::kReply;
    last_part_ = packet.part();
    listeners_.Dispatch(MaskOf(last_part_), [code = packet.code()](auto& listener) { listener.OnCommandSent(code); });
    Pause(request.pause);
    if (request.stream) {
      // Some boards buffer next to nothing, so the read has to be there before the command.
      StartChunkedRead(*request.stream, packet.part());
      Write(packet);
      if (!stream_) ReleaseAwaitedSamples();
    } else {
      // A read that an earlier capture left on the bus, one that was stopped while the board waited for its trigger,
      // would take this capture's block: it goes before the command does.
      if (request.bytes > 0) EndRead(SampleList::State::kComplete);
      if (Write(packet)) {
        // The board takes its samples meanwhile; the read starts only once the command has left.
        const auto read_at = std::chrono::steady_clock::now() + Scaled(request.delay);
        if (request.bytes > 0) {
          listeners_.Dispatch(MaskOf(last_part_), [](BoardListener& listener) { listener.WhileCapturing(); });
        }
        PauseUntil(read_at);
        if (request.bytes > 0) TriggerRead(request.bytes);
        if (awaited_ == Awaited::kSamples) AwaitBlock(request);
      }
    }
  } else {
    lock.unlock();
  }
  CloseIfUnused();
}

bool BasicUsbDev::Write(const usb_sendbuffer& packet) {
  if (link().Write(packet.bytes())) return true;
  Lose();
  return false;
}

void BasicUsbDev::TakeReply() {
  const std::span<std::uint8_t> bytes = replies_.Pop();
  protocol_ == ProtocolClass::kUsbDev ? OnSerialBytes(bytes) : OnResponse(bytes);
}

void BasicUsbDev::OnSerialBytes(std::span<const std::uint8_t> bytes) {
  const auto deliver = [this] {
    serial_gap_alarm_.Cancel();
    held_back_.reset();
    OnResponse(serial_bytes_);
    serial_bytes_.clear();
  };
  if (draining_block_) return DrainSerialBytes(bytes);
  if (block_in_reply_) GiveBlockMoreTime();
  serial_bytes_.insert(serial_bytes_.end(), bytes.begin(), bytes.end());
  if (!IsWholeSerialPacket()) return serial_gap_alarm_.Set(options_.timing.serial_gap_limit, deliver);
  if (blocks_owed_ > 0 && awaited_ == Awaited::kSamples && block_in_reply_) {
    serial_gap_alarm_.Cancel();
    // The newer packet may come right behind the older one, in the same piece.
    std::vector<std::uint8_t> packet = std::exchange(serial_bytes_, {});
    const std::vector<std::uint8_t> behind(packet.begin() + SerialSamplePacketLength(packet), packet.end());
    packet.resize(packet.size() - behind.size());
    HoldBack(std::move(packet));
    if (!behind.empty()) OnSerialBytes(behind);
    return;
  }
  deliver();
}

bool BasicUsbDev::IsWholeSerialPacket() const {
  if (identification_) return identification_->IsWholeReply(serial_bytes_);
  if (awaited_ == Awaited::kSamples && last_part_ == BoardPart::kScope) {
    return !IsPartialSerialSamplePacket(serial_bytes_);
  }
  // An answer taken too early would lose its last byte to an answer of its own, which would let the next command go
  // before its own answer came.
  return serial_bytes_.size() >= AnswerBytes(info()->AnswerLayoutOf(ReceiverOf(serial_bytes_)));
}

void BasicUsbDev::OnResponse(std::span<std::uint8_t> reply) {
  if (phase() == Phase::kIdentifying) return Identify(reply);

  // An event may stand in for the samples of a capture, but not for the answer to a command.
  const bool event = protocol_ == ProtocolClass::kUsbDevVer5 && IsBoardEvent(reply);
  const bool answers = !event || awaited_ == Awaited::kSamples;
  bool accepted = true;
  listeners_.Dispatch(MaskOf(ReceiverOf(reply)), [&](auto& listener) { accepted = listener.OnResponse(reply); });
  // One that lets the queue go on says that the board still waits for its trigger, which may take any length of time.
  // Then it has sent nothing of this capture yet, and a block held back is an older one's.
  if (event && accepted) {
    held_back_.reset();
    GiveBlockMoreTime();
  }
  if (!answers || !accepted) return;
  if (awaited_ == Awaited::kSamples && block_in_reply_) block_alarm_.Cancel();
  ReleaseQueue();
}

BoardPart BasicUsbDev::ReceiverOf(std::span<const std::uint8_t> reply) const {
  if (protocol_ == ProtocolClass::kUsbDev20) return last_part_;
  if (protocol_ == ProtocolClass::kUsbDev) {
    if (info()->IsModel("Pard-R")) return BoardPart::kRecorder;
    // Even a garbled sample packet must reach its source, which then asks again.
    if (awaited_ == Awaited::kSamples) return last_part_;
  }
  return std::has_single_bit(reply[0]) ? BoardPart{reply[0]} : BoardPart{};
}

void BasicUsbDev::DispatchSamples(const DevCallBackMng::Call& call) const {
  listeners_.Dispatch(protocol_ == ProtocolClass::kUsbDev20 ? MaskOf(last_part_) : kSamplingParts, call);
}

void BasicUsbDev::TriggerRead(std::size_t bytes) {
  link().TriggerRead(bytes, [this, read = read_number_](std::span<std::uint8_t> block) {
    block_ = block;
    worker_.Post([this, read] {
      if (read != read_number_) return;
      if (draining_block_) return GiveUpBlock(true);
      if (blocks_owed_ > 0) return HoldBack({block_.begin(), block_.end()});
      block_alarm_.Cancel();
      held_back_.reset();
      DispatchSamples([this](BoardListener& listener) { listener.OnSamples(block_); });
      ReleaseAwaitedSamples();
    });
  });
}

void BasicUsbDev::StartChunkedRead(const StreamRead& stream, BoardPart part) {
  EndRead(SampleList::State::kComplete);
  if (stream.chunk_bytes == 0 || stream.total_bytes == 0) return stream.list->End(SampleList::State::kComplete);
  stream_ = stream.list;
  stream_part_ = part;
  stream_received_ = 0;
  stream_total_ = stream.total_bytes;
  link().StartChunkedRead(
      stream.chunk_bytes, stream.total_bytes,
      [this, read = read_number_](auto chunk) {
        {
          const std::lock_guard lock(chunks_mutex_);
          chunks_.emplace_back(read, std::move(chunk));
        }
        worker_.Post([this] { TakeChunk(); });
      },
      [list = stream.list](std::uint64_t handed_bytes, const std::stop_token& stop) {
        list->AwaitRoom(handed_bytes, stop);
      });
}

void BasicUsbDev::TakeChunk() {
  std::unique_lock lock(chunks_mutex_);
  if (chunks_.empty()) return;
  auto [read, chunk] = std::move(chunks_.front());
  chunks_.pop_front();
  lock.unlock();
  if (read == read_number_) OnChunk(std::move(chunk));
}

// The listeners hear nothing of these chunks: the read is over for them.
void BasicUsbDev::KeepWhatCame() {
  link().DrainRead();
  const std::lock_guard lock(chunks_mutex_);
  for (auto& [read, chunk] : chunks_) {
    if (read != read_number_ || !chunk) continue;
    stream_received_ += chunk->bytes.size();
    stream_->AppendChunk(std::move(*chunk));
  }
  chunks_.clear();
}

void BasicUsbDev::OnChunk(std::optional<SampleBufferInfo> chunk) {
  std::optional<SampleList::State> end;
  if (chunk) {
    stream_received_ += chunk->bytes.size();
    stream_->AppendChunk(std::move(*chunk));
    if (stream_received_ == stream_total_) end = SampleList::State::kComplete;
  } else {
    end = SampleList::State::kTimedOut;
  }
  // A read that ends by itself is over for the link at once, but its consumer hears of the end only once the stop
  // that the listener queues has left: otherwise the next capture could meet a board that still streams.
  std::shared_ptr<SampleList> ended;
  if (end) {
    ++read_number_;
    link().CancelRead();
    ended = std::exchange(stream_, nullptr);
  }
  bool wanted = true;
  listeners_.Dispatch(MaskOf(stream_part_), [&](BoardListener& listener) {
    wanted = listener.OnChunkProgress(stream_received_, ended.get());
  });
  if (!wanted) EndRead(SampleList::State::kComplete);
  ReleaseAwaitedSamples();
  if (!ended) return;
  // Also when the acquire command has been answered already, and nothing waits for the board.
  if (awaited_ == Awaited::kNothing) SendNext();
  ended->End(*end);
}

void BasicUsbDev::CancelChunkedRead(std::shared_ptr<SampleList> list) {
  worker_.Post([this, list = std::move(list)] {
    if (stream_ == list) {
      // What came before the stop stays.
      KeepWhatCame();
      // The stop that waits at the front leaves before the consumer can hear of the end and start anew.
      ++read_number_;
      link().CancelRead();
      stream_ = nullptr;
      ReleaseAwaitedSamples();
    }
    list->End(SampleList::State::kComplete);
  });
}

void BasicUsbDev::EndRead(SampleList::State state) {
  ++read_number_;
  block_alarm_.Cancel();
  draining_block_ = false;
  held_back_.reset();
  link().CancelRead();
  if (stream_) std::exchange(stream_, nullptr)->End(state);
}

void BasicUsbDev::AwaitBlock(const BlockRequest& request) {
  block_part_ = last_part_;
  block_in_reply_ = request.bytes == 0;
  block_limit_ = request.capture + options_.timing.block_slack;
  block_bytes_ = request.bytes;
  held_back_.reset();
  quiet_limit_ = request.capture + options_.timing.late_block_wait;
  block_alarm_.Set(block_limit_, [this] { LoseBlock(); });
}

// Also one whose time is over: a board that says it still waits for its trigger has not lost the block.
void BasicUsbDev::GiveBlockMoreTime() {
  if (!block_alarm_.IsSet()) return;
  draining_block_ = false;
  block_alarm_.Set(block_limit_, [this] { LoseBlock(); });
}

// As a transfer may be lost on the way. But a block that is only late would still come, and the read of the next
// capture would take it for its own, and so on with every capture after it. So the block's read, or on a serial board
// the line, goes on for a while, and what still comes of it is thrown away before the capture is asked for again: the
// blocks of neither generation tell to which capture they belong.
void BasicUsbDev::LoseBlock() {
  if (held_back_) return TakeHeldBack();
  draining_block_ = true;
  if (block_in_reply_) serial_gap_alarm_.Cancel();
  block_alarm_.Set(options_.timing.late_block_wait, [this] { GiveUpBlock(!serial_bytes_.empty()); });
}

// Up to the end of the packet, which may take a while to come at the pace of the line, as long as it keeps coming.
void BasicUsbDev::DrainSerialBytes(std::span<const std::uint8_t> bytes) {
  serial_bytes_.insert(serial_bytes_.end(), bytes.begin(), bytes.end());
  if (!IsPartialSerialSamplePacket(serial_bytes_)) return GiveUpBlock(true);
  block_alarm_.Set(options_.timing.late_block_wait, [this] { GiveUpBlock(true); });
}

// The capture's listener asks again, and the queue goes on if it waits.
void BasicUsbDev::GiveUpBlock(bool came) {
  EndRead(SampleList::State::kComplete);
  if (block_in_reply_) serial_bytes_.clear();
  if (!came) ++blocks_owed_;
  listeners_.Dispatch(MaskOf(block_part_), [](BoardListener& listener) { listener.OnBlockLost(); });
  ReleaseAwaitedSamples();
}

// A block of a capture given up on comes ahead of the next one's, and the next one's follows it as soon as the board
// has taken it: within the capture's time, or the board says that it still waits for its trigger.
void BasicUsbDev::HoldBack(std::vector<std::uint8_t> block) {
  held_back_ = std::move(block);
  --blocks_owed_;
  if (!block_in_reply_) TriggerRead(block_bytes_);
  block_alarm_.Set(quiet_limit_, [this] { LoseBlock(); });
}

void BasicUsbDev::TakeHeldBack() {
  std::vector<std::uint8_t> block = *std::exchange(held_back_, std::nullopt);
  // Those that did not come are taken to be lost: the board has no way to say.
  blocks_owed_ = 0;
  if (block_in_reply_) return OnResponse(block);
  ++read_number_;
  link().CancelRead();
  block_ = block;
  DispatchSamples([this](BoardListener& listener) { listener.OnSamples(block_); });
  ReleaseAwaitedSamples();
}

}  // namespace korvane
