#include "device/sources/stream/chunked_stream_source.h"

#include <algorithm>
#include <new>

#include "platform/worker.h"

namespace korvane {
namespace {

// Status bytes of the answers.
constexpr std::uint8_t kStatusDone = 1;  // To a start: the inputs are switching. To a stop: stopped.
constexpr std::uint8_t kStatusBusy = 16;

// A board that keeps answering a stop with something else is given up on after this many.
constexpr int kStopAttempts = 3;

}  // namespace

StreamChunk::Kept StreamChunk::After(std::uint64_t lead_in_bytes) const {
  const std::uint64_t skipped = lead_in_bytes > first_byte ? lead_in_bytes - first_byte : 0;
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(skipped, bytes.size()));
  return {bytes.subspan(size), first_byte + size - std::min(lead_in_bytes, first_byte + size)};
}

ChunkedStreamSource::ChunkedStreamSource(const std::shared_ptr<BasicUsbDev>& device, const StreamOptions& options,
                                         ChunkConsumer& consumer)
    : BasicHsfSbqUsbWave0(device, device->info(), options.part),
      options_(options),
      consumer_(consumer),
      consumer_thread_([this](const std::stop_token& stop) { Consume(stop); }) {}

bool ChunkedStreamSource::Start(StreamPlan plan) {
  if (plan.chunk_bytes == 0 || plan.total_bytes == 0) return false;
  const Lock lock(mutex_);
  if (phase_ == Phase::kWaiting || phase_ == Phase::kStreaming) return true;

  // The run is known before anything is asked of the board, which may answer at once.
  runs_.push_back({.list = std::make_shared<SampleList>(options_.backlog_bytes), .total_bytes = plan.total_bytes});
  last_list_ = runs_.back().list;
  phase_ = Phase::kWaiting;
  stop_answer_due_ = false;
  stop_attempts_ = 0;
  if (!StartWhenReady([this, plan = std::move(plan)] { SendRun(plan); })) {
    runs_.pop_back();
    phase_ = runs_.empty() ? Phase::kIdle : Phase::kEnding;
    return false;
  }
  changed_.notify_all();
  return true;
}

void ChunkedStreamSource::DropCommandsBeforeStart() {
  // The stop of the stream before leaves ahead of the prepare command. That stream may even have ended so recently
  // that the board's thread has yet to hear of it, and the stop is still to be sent.
  device().RemoveBoard(options_.part, true);
  if (std::exchange(unstopped_, nullptr)) SendStop(kAllChannels);
}

void ChunkedStreamSource::SendRun(const StreamPlan& plan) {
  phase_ = Phase::kStreaming;
  unstopped_ = runs_.back().list;
  for (const usb_sendbuffer& command : plan.setup) device().PushBackCommand(command);
  device().PushBackCommand(
      MakeCommand(kAllChannels, CommandCode::kAcquire, plan.acquire_value),
      {.stream =
           StreamRead{.list = runs_.back().list, .chunk_bytes = plan.chunk_bytes, .total_bytes = plan.total_bytes}});
}

void ChunkedStreamSource::Stop() {
  const Lock lock(mutex_);
  EndRun();
}

void ChunkedStreamSource::EndRun() {
  if (phase_ == Phase::kWaiting) {
    RequestClose();
    runs_.back().list->End(SampleList::State::kComplete);
  } else if (phase_ == Phase::kStreaming) {
    // The set-up and the acquire command may still wait; sent after the stop, they would start the board again.
    DropWaitingCommands();
    SendStopCommand();
    device().CancelChunkedRead(std::exchange(unstopped_, nullptr));
  } else {
    return;
  }
  phase_ = Phase::kEnding;
}

void ChunkedStreamSource::SendStopCommand() {
  SendStop(kAllChannels);
  stop_answer_due_ = true;
  ++stop_attempts_;
}

bool ChunkedStreamSource::IsRunning() const {
  const Lock lock(mutex_);
  return phase_ == Phase::kWaiting || phase_ == Phase::kStreaming;
}

std::size_t ChunkedStreamSource::MostBacklogBytes() const {
  const Lock lock(mutex_);
  return last_list_ ? last_list_->most_queued_bytes() : 0;
}

void ChunkedStreamSource::Shutdown() {
  Stop();
  consumer_thread_.request_stop();
  consumer_thread_.join();
  Detach();
}

bool ChunkedStreamSource::OnChunkProgress(std::uint64_t /*received_bytes*/, const SampleList* ended) {
  const Lock lock(mutex_);
  if (!unstopped_) return false;
  // The read has ended by itself, complete or late: stopped, the board lets go of the sample pipe. The stop leaves
  // before the consumer hears of the end.
  if (ended == unstopped_.get()) {
    SendStopCommand();
    unstopped_ = nullptr;
    if (phase_ == Phase::kStreaming) phase_ = Phase::kEnding;
  }
  return true;
}

ChunkedStreamSource::Answer ChunkedStreamSource::ReadAnswer(std::span<const std::uint8_t> reply) const {
  Answer answer;
  answer.ours = reply.size() > 1 && BoardPart{reply[0]} == options_.part && reply[1] == kAllChannels;
  if (options_.answers == AnswerLayout::kCodeAndStatus) {
    if (reply.size() > 2) answer.code = CommandCode{reply[2]};
    if (reply.size() > 3) answer.status = reply[3];
  } else {
    answer.code = answer_state();
    if (reply.size() > 2) answer.status = reply[2];
  }
  return answer;
}

bool ChunkedStreamSource::OnResponse(std::span<std::uint8_t> reply) {
  Lock lock(mutex_);
  const Answer answer = ReadAnswer(reply);
  if (answer.code == CommandCode::kStop && stop_answer_due_) {
    if (answer.ours && answer.status == kStatusDone) {
      stop_answer_due_ = false;
      RequestClose();
    } else if (!answer.ours || answer.status != kStatusBusy) {
      stop_attempts_ < kStopAttempts ? SendStopCommand() : RequestClose();
    }
    changed_.notify_all();
  }
  const bool settle = answer.code == CommandCode::kStart && answer.ours && answer.status == kStatusDone;
  lock.unlock();
  if (settle) device().Pause(options_.start_settle);
  return true;
}

void ChunkedStreamSource::OnBoardLost() {
  const Lock lock(mutex_);
  // A stream whose acquire command never left has no read to end it.
  for (const Run& run : runs_) run.list->End(SampleList::State::kLost);
  if (phase_ != Phase::kIdle) phase_ = Phase::kEnding;
  unstopped_ = nullptr;
  stop_answer_due_ = false;
  RequestClose();
  changed_.notify_all();
}

void ChunkedStreamSource::Consume(const std::stop_token& stop) {
  NameThisThread("stream");
  Lock lock(mutex_);
  while (changed_.wait(lock, stop, [this] { return !runs_.empty(); })) {
    const Run run = runs_.front();
    lock.unlock();
    std::uint64_t received = 0;
    const StreamEnd end = Drain(run, received, stop);
    lock.lock();
    runs_.pop_front();
    if (runs_.empty()) phase_ = Phase::kIdle;
    lock.unlock();
    consumer_.OnStreamEnd(end, received);
    AwaitStopAnswer(stop);
    lock.lock();
  }
}

StreamEnd ChunkedStreamSource::Drain(const Run& run, std::uint64_t& received, const std::stop_token& stop) {
  bool out_of_memory = false;
  while (auto chunk = run.list->WaitForChunk(stop)) {
    if (out_of_memory) continue;
    try {
      consumer_.OnChunk({.bytes = chunk->bytes, .index = chunk->index, .first_byte = received});
      received += chunk->bytes.size();
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
      const Lock lock(mutex_);
      if (runs_.back().list == run.list) EndRun();
    }
  }
  if (stop.stop_requested()) return StreamEnd::kStopped;
  if (out_of_memory) return StreamEnd::kOutOfMemory;
  switch (run.list->state()) {
    case SampleList::State::kTimedOut: return StreamEnd::kTimedOut;
    case SampleList::State::kLost: return StreamEnd::kLost;
    default: return received == run.total_bytes ? StreamEnd::kComplete : StreamEnd::kStopped;
  }
}

// A board that does not answer its stop is released all the same, so that it is not held for ever.
void ChunkedStreamSource::AwaitStopAnswer(const std::stop_token& stop) {
  Lock lock(mutex_);
  // The board's thread may have yet to hear that the stream has ended, and to send the stop.
  const auto answered = [this] { return (!stop_answer_due_ && !unstopped_) || !runs_.empty(); };
  if (changed_.wait_for(lock, stop, device().timing().close_limit, answered) || stop.stop_requested()) return;
  stop_answer_due_ = false;
  RequestClose();
}

}  // namespace korvane
