#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "device/sources/board_source.h"

namespace korvane {

/// One chunk of a stream, as its consumer gets it.
struct StreamChunk {
  /// What of a chunk lies behind the stream's first bytes, which some boards fill with stale contents.
  struct Kept {
    std::span<std::uint8_t> bytes;
    std::uint64_t first_byte = 0;  ///< Counted from the end of the lead-in.
  };

  /// A lead-in may be longer than the first chunk, and then goes on in the next.
  Kept After(std::uint64_t lead_in_bytes) const;

  std::span<std::uint8_t> bytes;  ///< May be changed in place. Gone after the call.
  std::uint64_t index = 0;        ///< From 0.
  std::uint64_t first_byte = 0;   ///< Where `bytes` begins in the stream.
};

enum class StreamEnd {
  kComplete,     ///< Every byte that was asked for has come.
  kStopped,      ///< `Stop` or the source's end cut it short, or withdrew a start that waited for the board.
  kTimedOut,     ///< A chunk was late. The board has been told to stop.
  kLost,         ///< The board is gone, or could not be opened again for a start that had to wait.
  kOutOfMemory,  ///< The consumer could not take a chunk in. The board has been told to stop.
};

/// Takes the chunks of a stream in, on the stream's own thread.
class ChunkConsumer {
 public:
  /// In order, each once. The stream goes on meanwhile: chunks wait for the consumer, however slow it is, up to the
  /// backlog of the options; then the board is held back until there is room again.
  /// `std::bad_alloc` ends the stream.
  virtual void OnChunk(const StreamChunk& chunk) = 0;
  /// Once for each successful `Start`, after the chunks of its stream. `received_bytes` counts those chunks.
  virtual void OnStreamEnd(StreamEnd end, std::uint64_t received_bytes) = 0;

 protected:
  ~ChunkConsumer() = default;
};

/// What stays the same from one stream to the next.
struct StreamOptions {
  BoardPart part = BoardPart::kRecorder;
  AnswerLayout answers = AnswerLayout::kCodeAndStatus;
  /// How long the board's thread waits when the start command is answered with status 1, for the inputs to settle.
  std::chrono::milliseconds start_settle{};
  /// How many bytes of chunks may wait for the consumer before the board is held back.
  std::size_t backlog_bytes = SampleList::kDefaultBacklogBytes;
};

/// One stream: the commands that set it up, and the acquire command with its read.
struct StreamPlan {
  std::vector<usb_sendbuffer> setup;  ///< After the prepare command, in order.
  std::uint32_t acquire_value = 0;
  std::size_t chunk_bytes = 0;
  std::uint64_t total_bytes = 0;
};

/// A long stream of samples from a board's recorder or logic part, read in chunks and handed to a consumer on a
/// thread of its own, so that neither the board's thread nor the caller's waits for the consumer.
///
/// A start sends the prepare command, the set-up and the acquire command, and arms the read before the acquire
/// command leaves. However a stream ends, the board is told to stop, unless it is gone, and is released once it has
/// acknowledged that, or after the board's close limit. The source never closes a board that another source uses.
///
/// Any thread may call, also the consumer from inside its calls. Do not destroy the source from inside them.
class ChunkedStreamSource final : public BasicHsfSbqUsbWave0 {
 public:
  /// `consumer` outlives the source.
  ChunkedStreamSource(const std::shared_ptr<BasicUsbDev>& device, const StreamOptions& options,
                      ChunkConsumer& consumer);
  ~ChunkedStreamSource() override { Shutdown(); }

  /// A command of the source's part, in the board's byte order, for the set-up.
  template <std::unsigned_integral... Fields>
  usb_sendbuffer Command(int channel, CommandCode code, std::uint32_t value, Fields... payload) const {
    return MakeCommand(channel, code, value, payload...);
  }
  /// One whose value is the length of its payload.
  template <std::unsigned_integral... Fields>
  usb_sendbuffer PayloadCommand(int channel, CommandCode code, Fields... payload) const {
    return MakeCommand(channel, code, (sizeof(Fields) + ...), payload...);
  }

  /// Starts at once, or as soon as the board has been opened and identified. A stream that is still ending gets its
  /// end reported first. While one runs or waits, this does nothing. False when the board cannot be opened, or the plan
  /// asks for nothing.
  [[nodiscard]] bool Start(StreamPlan plan);
  /// Ends the stream that runs or waits. Its chunks so far still reach the consumer.
  void Stop();
  /// From a successful start until the stream ends, or is stopped.
  bool IsRunning() const;
  /// The most bytes of the last stream that have waited for the consumer at once.
  std::size_t MostBacklogBytes() const;

 private:
  enum class Phase {
    kIdle,
    kWaiting,    ///< For the board to be opened and identified.
    kStreaming,  ///< The commands are queued, or have left.
    kEnding,     ///< The board has been told to stop, or is gone; the consumer has yet to hear of the end.
  };

  /// One successful start, until the consumer has heard of its end.
  struct Run {
    std::shared_ptr<SampleList> list;
    std::uint64_t total_bytes = 0;
  };

  struct Answer {
    std::optional<CommandCode> code;
    std::optional<std::uint8_t> status;
    bool ours = false;  ///< Of this part, for all channels.
  };

  void Shutdown() override;
  void DropCommandsBeforeStart() override;
  void SendRun(const StreamPlan& plan);
  void EndRun();
  void SendStopCommand();
  void AwaitStopAnswer(const std::stop_token& stop);
  Answer ReadAnswer(std::span<const std::uint8_t> reply) const;

  bool OnResponse(std::span<std::uint8_t> reply) override;
  bool OnChunkProgress(std::uint64_t received_bytes, const SampleList* ended) override;
  void OnBoardLost() override;

  void Consume(const std::stop_token& stop);
  StreamEnd Drain(const Run& run, std::uint64_t& received, const std::stop_token& stop);

  const StreamOptions options_;
  ChunkConsumer& consumer_;

  // Guarded by the mutex.
  Phase phase_ = Phase::kIdle;
  std::deque<Run> runs_;  ///< The last is the current one.
  /// The list of the stream whose acquire command has been queued, until the board is told to stop it.
  std::shared_ptr<SampleList> unstopped_;
  std::shared_ptr<SampleList> last_list_;
  bool stop_answer_due_ = false;
  int stop_attempts_ = 0;
  std::condition_variable_any changed_;

  std::jthread consumer_thread_;
};

}  // namespace korvane
