#include <cstring>
#include <functional>
#include <new>
#include <set>

#include "device/sources/stream/chunked_stream_source.h"
#include "tests/device/rig.h"

namespace korvane::test {
namespace {

using enum CommandCode;
using simulator::Board;
using testing::ElementsAre;

constexpr std::size_t kChunkBytes = 4096;

/// Logs what the stream gives it, and on which threads.
class Consumer final : public ChunkConsumer {
 public:
  struct Chunk {
    std::uint64_t index = 0;
    std::uint64_t first_byte = 0;
    Bytes bytes;
  };
  struct End {
    StreamEnd end = StreamEnd::kComplete;
    std::uint64_t received_bytes = 0;

    bool operator==(const End&) const = default;
  };

  /// Waits for that many ends.
  std::vector<End> Ends(std::size_t count) const {
    std::vector<End> ends;
    EXPECT_TRUE(WaitFor([&] {
      const std::lock_guard lock(mutex_);
      ends = ends_;
      return ends.size() >= count;
    }));
    return ends;
  }
  std::vector<Chunk> Chunks() const {
    const std::lock_guard lock(mutex_);
    return chunks_;
  }
  std::vector<Chunk> Chunks(std::size_t count) const {
    EXPECT_TRUE(WaitFor([&] { return Chunks().size() >= count; }));
    return Chunks();
  }
  /// Chunks and ends, in the order in which they came: the index of a chunk, or -1 for an end.
  std::vector<int> Order() const {
    const std::lock_guard lock(mutex_);
    return order_;
  }
  std::set<std::thread::id> Threads() const {
    const std::lock_guard lock(mutex_);
    return threads_;
  }

  std::atomic<bool> out_of_memory = false;
  /// Called after each end has been logged.
  std::function<void()> after_end;
  /// Called before each chunk is logged.
  std::function<void()> before_chunk;

 private:
  void OnChunk(const StreamChunk& chunk) override {
    if (out_of_memory) throw std::bad_alloc();
    if (before_chunk) before_chunk();
    const std::lock_guard lock(mutex_);
    chunks_.push_back({chunk.index, chunk.first_byte, Bytes(chunk.bytes.begin(), chunk.bytes.end())});
    order_.push_back(static_cast<int>(chunk.index));
    threads_.insert(std::this_thread::get_id());
  }
  void OnStreamEnd(StreamEnd end, std::uint64_t received_bytes) override {
    {
      const std::lock_guard lock(mutex_);
      ends_.push_back({end, received_bytes});
      order_.push_back(-1);
      threads_.insert(std::this_thread::get_id());
    }
    if (after_end) after_end();
  }

  mutable std::mutex mutex_;
  std::vector<Chunk> chunks_;
  std::vector<End> ends_;
  std::vector<int> order_;
  std::set<std::thread::id> threads_;
};

struct StreamingPart {
  std::string model;
  BoardPart part;
  AnswerLayout answers;
  std::uint32_t width;            ///< The value of code 130: channels, or bits.
  std::size_t bytes_per_count;    ///< What the board sends for each count of code 2.
  std::uint64_t stale_bytes = 0;  ///< At the start of a logic stream, and counted in it.
};

const StreamingPart kParts[] = {
    {"Ombe205", BoardPart::kRecorder, AnswerLayout::kCodeAndStatus, 1, 1},
    {"Kelv3", BoardPart::kRecorder, AnswerLayout::kStatusOnly, 1, 2},
    {"Ombe205B", BoardPart::kLogic, AnswerLayout::kCodeAndStatus, 8, 1, 2048},
    {"Kelv-LA3", BoardPart::kLogic, AnswerLayout::kStatusOnly, 16, 2},
};

/// Whether the chunks lie end to end from the stream's start, and a logic part's counter goes on without a gap behind
/// its stale bytes.
void ExpectWholeStream(const StreamingPart& streaming, const std::vector<Consumer::Chunk>& chunks) {
  std::uint64_t position = 0;
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    ASSERT_EQ(chunks[i].index, i);
    ASSERT_EQ(chunks[i].first_byte, position);
    Bytes bytes = chunks[i].bytes;
    const StreamChunk::Kept kept = StreamChunk{.bytes = bytes, .first_byte = position}.After(streaming.stale_bytes);
    position += bytes.size();
    if (streaming.part != BoardPart::kLogic) continue;
    const std::uint32_t mask = (1U << streaming.width) - 1;
    for (std::size_t at = 0; at + streaming.bytes_per_count <= kept.bytes.size(); at += streaming.bytes_per_count) {
      std::uint32_t sample = kept.bytes[at];
      if (streaming.bytes_per_count == 2) sample |= std::uint32_t{kept.bytes[at + 1]} << 8;
      ASSERT_EQ(sample, count++ & mask) << "chunk " << i << ", byte " << at;
    }
  }
}

/// One simulated board and a stream from one of its parts.
struct StreamRig {
  explicit StreamRig(const StreamingPart& streaming, const BoardOptions& options = PatientOptions(),
                     std::size_t backlog_bytes = SampleList::kDefaultBacklogBytes)
      : part(streaming),
        rig(options),
        board(rig.Ready(streaming.model)),
        source(rig.DeviceOf(board),
               {.part = streaming.part, .answers = streaming.answers, .backlog_bytes = backlog_bytes}, consumer) {
    board.SetLogicPattern({.counter = true});
  }

  /// A stream of that many bytes, in chunks of that size.
  StreamPlan Plan(std::uint64_t bytes, std::size_t chunk_bytes = kChunkBytes) const {
    return {.setup = {source.Command(kAllChannels, kStart, 0), source.Command(kAllChannels, kStreamWidth, part.width),
                      source.PayloadCommand(kAllChannels, kSampleRate, std::uint32_t{1'000'000})},
            .acquire_value = static_cast<std::uint32_t>(bytes / part.bytes_per_count),
            .chunk_bytes = chunk_bytes,
            .total_bytes = bytes};
  }

  /// A stream that has delivered its first chunk and then waits for the board, which sends no more.
  void StartStalled() {
    board.SetFaults({.stall_stream_at = kChunkBytes});
    ASSERT_TRUE(source.Start(Plan(100'000)));
    consumer.Chunks(1);
  }

  const StreamingPart part;
  Consumer consumer;
  Rig rig;
  Board& board;
  ChunkedStreamSource source;
};

/// Whether the board has been told to stop after the last stream, and has been let go.
[[nodiscard]] bool StoppedAndReleased(const Board& board) {
  return WaitFor([&] { return !CodesSentTo(board).empty() && CodesSentTo(board).back() == 16; }) && GetsClosed(board);
}

class ChunkedStream : public testing::TestWithParam<StreamingPart> {};

INSTANTIATE_TEST_SUITE_P(Parts, ChunkedStream, testing::ValuesIn(kParts),
                         [](const auto& info) { return TestName(info.param.model); });

TEST_P(ChunkedStream, DeliversEveryChunkInOrderOffTheCallersThreadThenStopsTheBoard) {
  StreamRig stream(GetParam());
  ASSERT_TRUE(GetsClosed(stream.board));
  ASSERT_TRUE(stream.source.Start(stream.Plan(10'000)));
  EXPECT_TRUE(stream.source.IsRunning());

  EXPECT_THAT(stream.consumer.Ends(1), ElementsAre(Consumer::End{StreamEnd::kComplete, 10'000}));
  const auto chunks = stream.consumer.Chunks();
  ASSERT_EQ(chunks.size(), 3);
  EXPECT_EQ(chunks.back().bytes.size(), 10'000 - 2 * kChunkBytes);
  ExpectWholeStream(GetParam(), chunks);
  EXPECT_FALSE(stream.consumer.Threads().contains(std::this_thread::get_id()));
  EXPECT_FALSE(stream.source.IsRunning());

  ASSERT_TRUE(StoppedAndReleased(stream.board));
  EXPECT_THAT(CodesSentTo(stream.board), ElementsAre(18, 1, 130, 8, 2, 16));
  EXPECT_EQ(stream.board.Commands()[3].payload, std::vector<std::uint32_t>{1'000'000});
}

TEST(ChunkedStreamChunks, CarryALeadInThatIsLongerThanTheFirst) {
  StreamRig stream(kParts[2]);
  ASSERT_TRUE(stream.source.Start(stream.Plan(5000, 1000)));
  EXPECT_THAT(stream.consumer.Ends(1), ElementsAre(Consumer::End{StreamEnd::kComplete, 5000}));
  ASSERT_EQ(stream.consumer.Chunks().size(), 5);
  ExpectWholeStream(stream.part, stream.consumer.Chunks());
}

TEST_P(ChunkedStream, StoppedEarlyKeepsWhatCameAndReleasesTheBoard) {
  StreamRig stream(GetParam());
  stream.StartStalled();
  stream.source.Stop();
  EXPECT_FALSE(stream.source.IsRunning());
  EXPECT_THAT(stream.consumer.Ends(1), ElementsAre(Consumer::End{StreamEnd::kStopped, kChunkBytes}));
  EXPECT_TRUE(StoppedAndReleased(stream.board));
}

TEST_P(ChunkedStream, ThatStallsEndsWithTheChunksSoFarAndReleasesTheBoard) {
  BoardOptions options = PatientOptions();
  options.timing.chunk_limit = std::chrono::milliseconds(50);
  StreamRig stream(GetParam(), options);
  stream.StartStalled();
  EXPECT_THAT(stream.consumer.Ends(1), ElementsAre(Consumer::End{StreamEnd::kTimedOut, kChunkBytes}));
  EXPECT_TRUE(StoppedAndReleased(stream.board));
  ExpectWholeStream(GetParam(), stream.consumer.Chunks());
}

TEST_P(ChunkedStream, EndsOnceWhenTheBoardIsUnplugged) {
  StreamRig stream(GetParam());
  stream.StartStalled();
  stream.board.Unplug();
  EXPECT_THAT(stream.consumer.Ends(1), ElementsAre(Consumer::End{StreamEnd::kLost, kChunkBytes}));
  stream.source.Stop();
  EXPECT_FALSE(stream.source.Start(stream.Plan(10'000)));
  EXPECT_THAT(stream.consumer.Order(), ElementsAre(0, -1));
}

TEST_P(ChunkedStream, StartedAgainRightAfterAStopFinishesTheFirstStreamFirst) {
  StreamRig stream(GetParam());
  stream.StartStalled();
  stream.source.Stop();
  stream.board.SetFaults({});
  ASSERT_TRUE(stream.source.Start(stream.Plan(5000)));

  EXPECT_THAT(stream.consumer.Ends(2),
              ElementsAre(Consumer::End{StreamEnd::kStopped, kChunkBytes}, Consumer::End{StreamEnd::kComplete, 5000}));
  EXPECT_THAT(stream.consumer.Order(), ElementsAre(0, -1, 0, 1, -1));
  const auto chunks = stream.consumer.Chunks();
  ExpectWholeStream(GetParam(), {chunks.begin() + 1, chunks.end()});
  ASSERT_TRUE(StoppedAndReleased(stream.board));
  // However quick the restart, the first stream's stop leaves before the second begins.
  const std::vector<int> codes = CodesSentTo(stream.board);
  EXPECT_THAT(std::vector(codes.begin() + 5, codes.end()), ElementsAre(16, 18, 1, 130, 8, 2, 16));
}

/// Holds the board's thread up in a reply to the generator, until it is let go.
class BoardThreadHold final : public BoardListener {
 public:
  BoardThreadHold(Board& board, std::shared_ptr<BasicUsbDev> device) : device_(std::move(device)) {
    device_->Attach(*this, BoardPart::kGenerator);
    EXPECT_EQ(device_->IdentifyWithCallback(*this), BasicUsbDev::Claim::kGranted);
    board.InjectReply({1, 255, 0, 0});
    EXPECT_TRUE(WaitFor([this] { return holding_.load(); }));
  }
  ~BoardThreadHold() {
    {
      const std::lock_guard lock(mutex_);
      released_ = true;
    }
    released_changed_.notify_all();
    device_->Detach(*this);
  }

 private:
  bool OnResponse(std::span<std::uint8_t>) override {
    holding_ = true;
    std::unique_lock lock(mutex_);
    released_changed_.wait(lock, [this] { return released_; });
    return true;
  }
  void OnDeviceReady() override {}
  void OnCommandSent(CommandCode) override {}
  void OnBoardLost() override {}

  const std::shared_ptr<BasicUsbDev> device_;
  std::atomic<bool> holding_ = false;
  std::mutex mutex_;
  std::condition_variable released_changed_;
  bool released_ = false;
};

TEST(ChunkedStreamStart, RightAfterAStopCannotDropThatStop) {
  StreamRig stream(kParts[0]);
  stream.StartStalled();
  {
    const BoardThreadHold hold(stream.board, stream.rig.DeviceOf(stream.board));
    stream.source.Stop();
    stream.board.SetFaults({});
    ASSERT_TRUE(stream.source.Start(stream.Plan(5000)));
  }
  stream.consumer.Ends(2);
  ASSERT_TRUE(StoppedAndReleased(stream.board));
  const std::vector<int> codes = CodesSentTo(stream.board);
  EXPECT_THAT(std::vector(codes.begin() + 5, codes.end()), ElementsAre(16, 18, 1, 130, 8, 2, 16));
}

TEST_P(ChunkedStream, StartedAgainFromTheConsumersEndCallStopsEachStreamBeforeTheNext) {
  // The consumer may call the source from inside its calls, and may hear of a stream's end before the board's thread
  // has told the board to stop.
  constexpr int kStreams = 10;
  StreamRig stream(GetParam());
  int started = 1;
  stream.consumer.after_end = [&] {
    if (started == kStreams) return;
    ++started;
    EXPECT_TRUE(stream.source.Start(stream.Plan(kChunkBytes)));
  };
  ASSERT_TRUE(stream.source.Start(stream.Plan(kChunkBytes)));
  const auto ends = stream.consumer.Ends(kStreams);
  EXPECT_EQ(std::ranges::count(ends, Consumer::End{StreamEnd::kComplete, kChunkBytes}), kStreams);
  ASSERT_TRUE(StoppedAndReleased(stream.board));
  std::vector<int> expected;
  for (int i = 0; i < kStreams; ++i) expected.insert(expected.end(), {18, 1, 130, 8, 2, 16});
  EXPECT_EQ(CodesSentTo(stream.board), expected);
}

TEST_P(ChunkedStream, ThatTheConsumerCannotTakeInStopsTheBoard) {
  StreamRig stream(GetParam());
  stream.consumer.out_of_memory = true;
  ASSERT_TRUE(stream.source.Start(stream.Plan(100'000)));
  EXPECT_THAT(stream.consumer.Ends(1), ElementsAre(Consumer::End{StreamEnd::kOutOfMemory, 0}));
  EXPECT_TRUE(StoppedAndReleased(stream.board));
}

TEST(ChunkedStreamStart, IsRefusedByABoardThatAnotherProgramHolds) {
  StreamRig stream(kParts[0]);
  ASSERT_TRUE(GetsClosed(stream.board));
  stream.board.SetHeld(true);
  EXPECT_FALSE(stream.source.Start(stream.Plan(10'000)));
  EXPECT_FALSE(stream.source.IsRunning());
  EXPECT_FALSE(stream.source.Start({}));
  stream.board.SetHeld(false);
  EXPECT_FALSE(stream.source.Start(stream.Plan(0))) << "A stream must ask for something";
  EXPECT_TRUE(stream.consumer.Order().empty());
}

TEST(ChunkedStreamStart, ThatWaitsForTheBoardCanBeWithdrawnOrEndWithTheBoard) {
  BoardOptions options = PatientOptions();
  options.timing.ver5_identify_limit = std::chrono::milliseconds(100);
  StreamRig stream(kParts[0], options);
  ASSERT_TRUE(GetsClosed(stream.board));
  stream.board.SetFaults({.silent = true});

  ASSERT_TRUE(stream.source.Start(stream.Plan(10'000)));
  EXPECT_TRUE(stream.source.IsRunning());
  stream.source.Stop();
  EXPECT_THAT(stream.consumer.Ends(1), ElementsAre(Consumer::End{StreamEnd::kStopped, 0}));

  ASSERT_TRUE(stream.source.Start(stream.Plan(10'000)));
  EXPECT_THAT(stream.consumer.Ends(2)[1], (Consumer::End{StreamEnd::kLost, 0}));
  EXPECT_TRUE(CodesSentTo(stream.board).empty());
}

TEST(ChunkedStreamStop, IsSentAgainUntilTheBoardAcknowledgesIt) {
  BoardOptions options = PatientOptions();
  options.timing.close_limit = std::chrono::milliseconds(100);
  StreamRig stream(kParts[1], options);
  stream.StartStalled();
  stream.board.ChangeFaults([](simulator::Faults& faults) { faults.silent = true; });
  stream.board.ClearLogs();
  stream.source.Stop();
  const auto stops = [&] {
    return std::ranges::count(stream.board.Packets(), 16, [](const Bytes& p) { return p[2]; });
  };
  EXPECT_TRUE(WaitFor([&] { return stops() == 1; }));
  stream.board.InjectReply({4, 255, 0});
  EXPECT_TRUE(WaitFor([&] { return stops() == 2; }));
  stream.board.InjectReply({4, 255, 16});  // Busy: the board has yet to stop.
  // Nor is a board held for ever that does not answer.
  EXPECT_TRUE(GetsClosed(stream.board));
  EXPECT_EQ(stops(), 2);
}

TEST_P(ChunkedStream, ThatASlowConsumerHoldsUpHoldsTheBoardBackAndLosesNothing) {
  StreamRig stream(GetParam(), PatientOptions(), 2 * kChunkBytes);
  std::mutex gate;
  std::unique_lock closed(gate);
  stream.consumer.before_chunk = [&] { const std::lock_guard pass(gate); };
  ASSERT_TRUE(stream.source.Start(stream.Plan(60 * kChunkBytes)));
  // The consumer sits on the first chunk while the board could send all the others.
  EXPECT_TRUE(WaitFor([&] { return stream.source.MostBacklogBytes() >= 2 * kChunkBytes; }));
  closed.unlock();

  EXPECT_THAT(stream.consumer.Ends(1), ElementsAre(Consumer::End{StreamEnd::kComplete, 60 * kChunkBytes}));
  ExpectWholeStream(GetParam(), stream.consumer.Chunks());
  EXPECT_LE(stream.source.MostBacklogBytes(), 3 * kChunkBytes);
}

TEST(SampleListBacklog, HoldsTheReaderBackWhileFullUntilAChunkIsTakenOrTheListEnds) {
  for (const bool ends : {false, true}) {
    SampleList list(8);
    list.AppendChunk({.bytes = Bytes(5), .index = 0});
    list.AppendChunk({.bytes = Bytes(5), .index = 1});
    std::atomic<bool> room = false;
    std::jthread reader([&](const std::stop_token& stop) {
      list.AwaitRoom(10, stop);
      room = true;
    });
    if (ends) {
      list.End(SampleList::State::kTimedOut);
    } else {
      ASSERT_TRUE(list.TakeChunk());
    }
    EXPECT_TRUE(WaitFor([&] { return room.load(); }));
    EXPECT_EQ(list.most_queued_bytes(), 10);
  }
}

TEST(StreamChunk, KeepsWhatFollowsALeadInThatMaySpanChunks) {
  std::array<std::uint8_t, 100> bytes{};
  struct Case {
    std::uint64_t first_byte;
    std::uint64_t lead_in;
    std::size_t kept_size;
    std::uint64_t kept_first;
  };
  for (const Case& c : {Case{0, 0, 100, 0}, Case{0, 30, 70, 0}, Case{0, 150, 0, 0}, Case{100, 150, 50, 0},
                        Case{200, 150, 100, 50}, Case{100, 100, 100, 0}}) {
    const StreamChunk chunk{.bytes = bytes, .first_byte = c.first_byte};
    const StreamChunk::Kept kept = chunk.After(c.lead_in);
    EXPECT_EQ(kept.bytes.size(), c.kept_size) << c.first_byte << " " << c.lead_in;
    EXPECT_EQ(kept.bytes.data(), bytes.data() + 100 - c.kept_size);
    EXPECT_EQ(kept.first_byte, c.kept_first) << c.first_byte << " " << c.lead_in;
  }
}

}  // namespace
}  // namespace korvane::test
