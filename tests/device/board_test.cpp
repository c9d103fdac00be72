#include <fmt/format.h>

#include <atomic>
#include <cstring>
#include <initializer_list>

#include "device/board/transport/usb_link.h"
#include "tests/device/rig.h"

namespace korvane::test {
namespace {

using enum BoardPart;
using enum CommandCode;
using simulator::Board;
using testing::ElementsAre;

usb_sendbuffer Command(BoardPart part, CommandCode code, std::uint32_t value = 0) {
  return {std::endian::little, part, kAllChannels, code, value};
}

/// Waits until the log, which `mutex` guards, holds that many entries, and gives a copy of it.
template <typename Log>
Log AwaitLog(std::mutex& mutex, const Log& log, std::size_t count) {
  Log copy;
  EXPECT_TRUE(WaitFor([&] {
    const std::lock_guard lock(mutex);
    copy = log;
    return copy.size() >= count;
  }));
  return copy;
}

/// Holds a claim on one part of a board, and logs what it hears.
class Listener final : public BoardListener {
 public:
  Listener(std::shared_ptr<BasicUsbDev> board, BoardPart part) : device(std::move(board)) {
    device->Attach(*this, part);
    EXPECT_TRUE(WaitFor([this] { return device->IdentifyWithCallback(*this) == BasicUsbDev::Claim::kGranted; }));
  }
  ~Listener() { device->Detach(*this); }

  /// Waits for that many replies.
  std::vector<Bytes> Replies(std::size_t count) const { return AwaitLog(mutex_, replies_, count); }
  std::vector<std::uint64_t> Progress(std::size_t count) const { return AwaitLog(mutex_, progress_, count); }
  std::vector<Bytes> Blocks(std::size_t count) const { return AwaitLog(mutex_, blocks_, count); }
  /// When the board let the listener work while it captured, each time.
  std::vector<std::chrono::steady_clock::time_point> Capturing(std::size_t count) const {
    return AwaitLog(mutex_, capturing_, count);
  }

  const std::shared_ptr<BasicUsbDev> device;
  std::atomic<bool> accepts = true;
  std::atomic<int> sent = 0;
  std::atomic<int> lost = 0;

 private:
  void OnDeviceReady() override {}
  void OnBoardLost() override {}
  void OnCommandSent(CommandCode) override { ++sent; }
  bool OnResponse(std::span<std::uint8_t> bytes) override {
    const std::lock_guard lock(mutex_);
    replies_.emplace_back(bytes.begin(), bytes.end());
    return accepts;
  }
  void OnSamples(std::span<std::uint8_t> block) override {
    const std::lock_guard lock(mutex_);
    blocks_.emplace_back(block.begin(), block.end());
  }
  void OnBlockLost() override { ++lost; }
  void WhileCapturing() override {
    const std::lock_guard lock(mutex_);
    capturing_.push_back(std::chrono::steady_clock::now());
  }
  bool OnChunkProgress(std::uint64_t bytes, const SampleList* /*ended*/) override {
    const std::lock_guard lock(mutex_);
    progress_.push_back(bytes);
    return accepts;
  }

  mutable std::mutex mutex_;
  std::vector<Bytes> replies_;
  std::vector<Bytes> blocks_;
  std::vector<std::uint64_t> progress_;
  std::vector<std::chrono::steady_clock::time_point> capturing_;
};

/// The first three bytes of the commands that a silent board has received, once there are that many.
std::vector<Bytes> Received(const Board& board, std::size_t count) {
  EXPECT_TRUE(WaitFor([&] { return board.Packets().size() >= count; }));
  std::vector<Bytes> heads = board.Packets();
  for (Bytes& head : heads) head.resize(3);
  return heads;
}

/// From now on the test gives the board's replies.
void TakeOver(Board& board) {
  board.SetFaults({.silent = true});
  board.ClearLogs();
}

TEST(CommandQueue, SendsOnePacketPerAnswerWithStopsFirst) {
  Rig rig;
  Board& board = rig.Ready("Ombe210B");
  Listener scope(rig.DeviceOf(board), kScope);
  TakeOver(board);
  BasicUsbDev& device = *scope.device;

  device.PushBackCommand(Command(kScope, kPrepare));
  Received(board, 1);
  device.PushBackCommand(Command(kGenerator, kWaveform));
  device.PushBackCommand(Command(kScope, kTriggerMode));
  device.PushFrontCommand(Command(kScope, kStop));
  device.RemoveBoard(kGenerator);

  // Neither an event nor a refused reply is an answer. The last reply shows that the others have been dealt with.
  board.InjectReply({2, 255, 255, 17});
  scope.Replies(1);
  scope.accepts = false;
  board.InjectReply({2, 255, 18});
  board.InjectReply({2, 255, 18});
  scope.Replies(3);
  EXPECT_EQ(scope.sent, 1);

  scope.accepts = true;
  board.InjectReply({2, 255, 18});
  EXPECT_THAT(Received(board, 2), ElementsAre(Bytes{2, 255, 18}, Bytes{2, 255, 16}));
  board.InjectReply({1, 255, 16});  // Nobody listens to that part, which does not hold anything up.
  EXPECT_EQ(Received(board, 3).back(), (Bytes{2, 255, 17}));
  board.InjectReply({2, 255, 17});
}

/// Notes which threads have put a read on the sample pipe.
struct WatchedConnection final : UsbConnection {
  std::vector<std::uint8_t> BulkEndpoints() const override { return inner->BulkEndpoints(); }
  std::unique_ptr<UsbTransfer> SubmitRead(std::uint8_t endpoint, std::span<std::uint8_t> buffer) override {
    if (endpoint == simulator::kSampleEndpoint) readers.push_back(std::this_thread::get_id());
    return inner->SubmitRead(endpoint, buffer);
  }
  std::unique_ptr<UsbTransfer> SubmitWrite(std::uint8_t endpoint, std::span<const std::uint8_t> bytes) override {
    return inner->SubmitWrite(endpoint, bytes);
  }

  std::unique_ptr<UsbConnection> inner;
  std::vector<std::thread::id> readers;
};

TEST(UsbLink, ReadsAreOnTheBusBeforeTheirCommandCanBeWritten) {
  simulator::Bench bench;
  auto connection = std::make_unique<WatchedConnection>();
  WatchedConnection& watched = *connection;
  watched.inner = std::move(*bench.buses().usb->Open(bench.Plug("Kelv3").UsbInfo()));
  WinUsbDev link(std::move(connection),
                 {simulator::kCommandEndpoint, simulator::kReplyEndpoint, simulator::kSampleEndpoint}, {},
                 {[](auto) {}, [] {}});

  for (int read = 0; read < 2; ++read) link.TriggerRead(512, [](auto) { ADD_FAILURE() << "The read was cancelled"; });
  link.StartChunkedRead(4096, 8192, [](auto) { ADD_FAILURE() << "The stream was cancelled"; }, {});
  const std::vector<std::thread::id> readers = watched.readers;
  link.CancelRead();
  EXPECT_EQ(readers, std::vector(4, std::this_thread::get_id()));
}

TEST(CommandQueue, IsEmptiedWhenAMuteBoardIsClosedAndRefusesPacketsThen) {
  BoardOptions options = PatientOptions();
  options.timing.close_limit = std::chrono::milliseconds(10);
  Rig rig(options);
  Board& board = rig.Ready("Ombe210");
  {
    Listener scope(rig.DeviceOf(board), kScope);
    TakeOver(board);
    scope.device->PushBackCommand(Command(kScope, kAcquire));
    scope.device->PushBackCommand(Command(kScope, kStop));
    scope.device->PushBackCommand(Command(kScope, kTriggerMode));
  }
  ASSERT_TRUE(GetsClosed(board));
  EXPECT_THAT(Received(board, 2), ElementsAre(Bytes{2, 255, 2}, Bytes{2, 255, 16}));
  EXPECT_FALSE(rig.DeviceOf(board)->PushBackCommand(Command(kScope, kPrepare)));

  board.SetFaults({});
  Listener again(rig.DeviceOf(board), kScope);
  again.device->PushBackCommand(Command(kScope, kPrepare));
  again.Replies(1);
  EXPECT_THAT(CodesSentTo(board), ElementsAre(18));
}

TEST(Replies, AreJoinedFromPiecesAndGoToTheFirstListenerOfTheirPart) {
  Rig rig;
  Board& board = rig.Ready("Ombe205B");
  auto first = std::make_unique<Listener>(rig.DeviceOf(board), kScope);
  Listener second(rig.DeviceOf(board), kScope);
  EXPECT_TRUE(second.device->HasNoBoard4Or8Callback());
  Listener logic(rig.DeviceOf(board), kLogic);
  EXPECT_FALSE(second.device->HasNoBoard4Or8Callback());

  const std::vector<Bytes> replies = {Bytes(74, 2), Bytes(1024, 2), Bytes(64, 2), Bytes(20, 2)};
  for (const Bytes& reply : replies) board.InjectReply(reply);
  EXPECT_EQ(first->Replies(replies.size()), replies);
  first.reset();
  board.InjectReply({8, 1});
  board.InjectReply({2, 1});
  EXPECT_THAT(second.Replies(1), ElementsAre(Bytes{2, 1}));
  EXPECT_THAT(logic.Replies(1), ElementsAre(Bytes{8, 1}));
}

TEST(Replies, OfTheOlderUsbProductBelongToTheLastPacket) {
  Rig rig;
  Board& board = rig.Ready("Kelv3");
  Listener scope(rig.DeviceOf(board), kScope);
  Listener recorder(rig.DeviceOf(board), kRecorder);
  TakeOver(board);
  recorder.device->PushBackCommand(Command(kRecorder, kPrepare));
  Received(board, 1);
  board.InjectReply({2, 255, 1});
  EXPECT_THAT(recorder.Replies(1), ElementsAre(Bytes{2, 255, 1}));
}

TEST(Replies, OfTheSerialRecorderAllGoToItsPart) {
  Rig rig;
  Board& board = rig.Ready("Pard-R");
  Listener recorder(rig.DeviceOf(board), kRecorder);
  board.InjectReply({2, 7, 7});
  EXPECT_THAT(recorder.Replies(1), ElementsAre(Bytes{2, 7, 7}));
}

/// A serial line that only counts what is written. The test cuts the replies into pieces itself.
struct ScriptedLine final : BoardLink {
  explicit ScriptedLine(std::atomic<int>& count) : written(count) {}
  bool Write(std::span<const std::uint8_t>) override { return ++written; }

  std::atomic<int>& written;
};

/// A serial board of that model, identified, with a listener on one of its parts. Its bytes come only from the test,
/// and a packet that is incomplete is not handed up by the gap limit within a test's time.
class ScriptedSerialBoard {
 public:
  ScriptedSerialBoard(std::string_view model, BoardPart part, BoardOptions options = PatientOptions()) {
    options.timing.serial_gap_limit = std::chrono::minutes(1);
    device = std::make_shared<BasicUsbDev>(
        devinfo{},
        [this](LinkEvents events) -> Result<std::unique_ptr<BoardLink>> {
          line_ = std::move(events);
          return std::unique_ptr<BoardLink>(std::make_unique<ScriptedLine>(written_));
        },
        options, [](auto&&...) {});
    Bytes block(37);
    std::ranges::copy(model, block.begin() + 17);
    EXPECT_TRUE(device->StartIdentify());
    std::jthread board([&] {
      Send(1, {options.identify.pattern});
      Send(2, {Bytes(5, 9)});
      Send(3, {block});
      EXPECT_TRUE(WaitFor([&] { return device->IsInUse(MaskOf(part)); }));
      Send(4, {Bytes{0xAA}});
    });
    listener.emplace(device, part);
  }

  /// Once the host has written that many packets, the board sends the pieces, each in a read of its own.
  void Send(int packets, std::initializer_list<std::span<const std::uint8_t>> pieces) {
    EXPECT_TRUE(WaitFor([&] { return written_ == packets; }));
    for (const auto piece : pieces) {
      if (!piece.empty()) line_.on_reply(piece);
    }
  }
  /// One byte at a time.
  void SendBytes(int packets, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) Send(packets, {bytes.subspan(i, 1)});
  }

 private:
  // The line outlives the board, which writes to it until it is gone.
  std::atomic<int> written_ = 0;
  LinkEvents line_;

 public:
  std::shared_ptr<BasicUsbDev> device;
  std::optional<Listener> listener;
};

/// A serial board's sample packet of 150 samples, in which every piece looks like the beginning of another packet.
Bytes SerialSamplePacket() {
  Bytes packet(21 + 150, 2);
  packet[1] = 1;
  std::ranges::copy(Bytes{0, 0, 0, 150}, packet.begin() + 17);
  return packet;
}

TEST(Replies, OfASerialBoardAreReassembled) {
  ScriptedSerialBoard board("", kScope);
  const Bytes packet = SerialSamplePacket();
  board.device->PushBackCommand(Command(kScope, kAcquire));
  board.device->PushBackCommand(Command(kScope, kStop));
  board.SendBytes(5, packet);
  board.SendBytes(6, Bytes{2, 255, 1});
  EXPECT_THAT(board.listener->Replies(2), ElementsAre(packet, Bytes{2, 255, 1}));
}

// A serial board's samples come at the pace of its line: each piece gives the packet its time afresh, however long the
// whole takes.
TEST(Replies, OfASerialBoardAreNeverCutShortWhileTheirPiecesComeInTime) {
  using std::chrono::milliseconds;
  const auto clock = std::make_shared<ManualClock>();
  BoardOptions options = OptionsWith(clock);
  options.timing.block_slack = milliseconds(100);
  ScriptedSerialBoard board("", kScope, options);
  const Bytes packet = SerialSamplePacket();
  board.device->PushBackCommand(Command(kScope, kAcquire), {.capture = milliseconds(50)});

  constexpr std::size_t kPieceBytes = 50;
  const std::span<const std::uint8_t> bytes = packet;
  for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes) {
    ASSERT_TRUE(WaitFor([&] { return clock->Left() == milliseconds(150); }));
    clock->Advance(milliseconds(100));
    board.Send(5, {bytes.subspan(at, std::min(kPieceBytes, bytes.size() - at))});
  }
  EXPECT_THAT(board.listener->Replies(1), ElementsAre(packet));
  EXPECT_TRUE(WaitFor([&] { return !clock->Left(); }));
  EXPECT_EQ(board.listener->lost, 0);
}

// A sample packet that comes after its time is thrown away whole, in as many pieces as it takes while they keep
// coming, and what the board sends after it is read as it stands.
TEST(Replies, OfASerialBoardThatComeAfterTheirTimeAreThrownAwayWhole) {
  using std::chrono::milliseconds;
  const auto clock = std::make_shared<ManualClock>();
  BoardOptions options = OptionsWith(clock);
  options.timing.block_slack = milliseconds(100);
  options.timing.late_block_wait = milliseconds(30);
  ScriptedSerialBoard board("", kScope, options);
  const Bytes packet = SerialSamplePacket();
  board.device->PushBackCommand(Command(kScope, kAcquire), {.capture = milliseconds(50)});
  board.device->PushBackCommand(Command(kScope, kStop));
  ASSERT_TRUE(WaitFor([&] { return clock->Left() == milliseconds(150); }));
  clock->Advance(milliseconds(150));

  constexpr std::size_t kPieceBytes = 50;
  const std::span<const std::uint8_t> bytes = packet;
  for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes) {
    ASSERT_TRUE(WaitFor([&] { return clock->Left() == milliseconds(30); }));
    clock->Advance(milliseconds(20));
    board.Send(5, {bytes.subspan(at, std::min(kPieceBytes, bytes.size() - at))});
  }
  board.Send(6, {Bytes{2, 255, 1}});
  EXPECT_THAT(board.listener->Replies(1), ElementsAre(Bytes{2, 255, 1}));
  EXPECT_EQ(board.listener->lost, 1);
}

// An answer taken as whole before its end would lose its last byte to an answer of its own, and one that waited for
// a byte that never comes would stall the board until the gap limit.
TEST(Replies, OfASerialBoardAreWholeAtTheLengthOfTheirFormWhereverTheLineSplitsThem) {
  struct Form {
    std::string_view model;
    BoardPart part;
    Bytes answer;  ///< To a start.
  };
  const Form forms[] = {
      {"Pard", kGenerator, {1, 255, 1, 16}},  // The code and the status.
      {"Tamr110", kGenerator, {1, 255, 16}},  // The short form.
      {"Pard", kScope, {2, 255, 16}},         // Of generation 4.
      {"Pard-R", kRecorder, {4, 255, 16}},    // Only the Ombe205 family names the command.
      {"Ombe205X", kRecorder, {4, 255, 1, 16}},
  };
  for (const Form& form : forms) {
    for (std::size_t split = 1; split <= form.answer.size(); ++split) {
      SCOPED_TRACE(fmt::format("{} part {}, split after byte {}", form.model, static_cast<int>(form.part), split));
      ScriptedSerialBoard board(form.model, form.part);
      for (int starts = 2; starts > 0; --starts) board.device->PushBackCommand(Command(form.part, kStart));
      const std::span<const std::uint8_t> answer = form.answer;
      board.Send(5, {answer.first(split), answer.subspan(split)});
      board.Send(6, {answer});
      EXPECT_THAT(board.listener->Replies(2), ElementsAre(form.answer, form.answer));
    }
  }
}

// On a logic part that counts in 16-bit samples.
struct ChunkedRead : testing::Test {
  void Start(const BoardOptions& options, simulator::Faults faults, std::uint32_t total, bool accepts = true) {
    rig.emplace(options);
    board = &rig->Ready("Kelv-LA3");
    board->SetLogicPattern({.counter = true});
    reader.emplace(rig->DeviceOf(*board), kLogic);
    reader->accepts = accepts;
    board->SetFaults(std::move(faults));
    reader->device->PushBackCommand(Command(kLogic, kAcquire, total / 2), {.stream = StreamRead{list, 4096, total}});
  }

  void ExpectEnd(SampleList::State state) {
    EXPECT_TRUE(WaitFor([this] { return list->state() != SampleList::State::kReading; }));
    EXPECT_EQ(list->state(), state);
  }

  /// However a read ends, a stop can follow it, and is answered.
  void ExpectStop() {
    reader->accepts = true;
    reader->device->PushFrontCommand(Command(kLogic, kStop));
    EXPECT_TRUE(WaitFor([this] { return CodesSentTo(*board) == std::vector{2, 16}; }));
    EXPECT_EQ(reader->Replies(2).back(), (Bytes{8, 255, 1}));
  }

  /// The chunks of the counter, each of its size, and no more.
  void ExpectCounter(std::initializer_list<std::size_t> sizes) {
    std::uint16_t expected = 0;
    for (const std::size_t size : sizes) {
      const SampleBufferInfo chunk = list->TakeChunk().value();
      ASSERT_EQ(chunk.bytes.size(), size);
      std::vector<std::uint16_t> samples(size / 2);
      std::memcpy(samples.data(), chunk.bytes.data(), size);
      for (const std::uint16_t sample : samples) ASSERT_EQ(sample, expected++);
    }
    EXPECT_FALSE(list->TakeChunk());
  }

  std::optional<Rig> rig;
  Board* board = nullptr;
  std::optional<Listener> reader;
  std::shared_ptr<SampleList> list = std::make_shared<SampleList>();
};

TEST_F(ChunkedRead, DeliversEveryByteInOrderAndReportsProgress) {
  Start(PatientOptions(), {}, 10'000);
  EXPECT_THAT(reader->Progress(3), ElementsAre(4096, 8192, 10'000));
  ExpectEnd(SampleList::State::kComplete);
  std::uint16_t expected = 0;
  for (const std::size_t size : {4096, 4096, 1808}) {
    const SampleBufferInfo chunk = list->TakeChunk().value();
    ASSERT_EQ(chunk.bytes.size(), size);
    EXPECT_EQ(chunk.index, expected / 2048);
    std::vector<std::uint16_t> samples(size / 2);
    std::memcpy(samples.data(), chunk.bytes.data(), size);
    for (const std::uint16_t sample : samples) ASSERT_EQ(sample, expected++);
  }
  ExpectStop();
}

TEST_F(ChunkedRead, TimesOutOnAStall) {
  BoardOptions options = PatientOptions();
  options.timing.chunk_limit = std::chrono::milliseconds(50);
  Start(options, {.stall_stream_at = 5000}, 10'000);
  // What came of the second chunk goes on before the end.
  EXPECT_THAT(reader->Progress(3), ElementsAre(4096, 5000, 5000));
  ExpectEnd(SampleList::State::kTimedOut);
  ExpectCounter({4096, 904});
  ExpectStop();
}

TEST_F(ChunkedRead, EndsWhenTheListenerRefusesAChunk) {
  Start(PatientOptions(), {}, 100'000, false);
  ExpectEnd(SampleList::State::kComplete);
  ExpectStop();
  EXPECT_THAT(reader->Progress(1), ElementsAre(4096));
}

TEST_F(ChunkedRead, CanBeCancelled) {
  Start(PatientOptions(), {.stall_stream_at = 0}, 10'000);
  EXPECT_TRUE(WaitFor([this] { return CodesSentTo(*board) == std::vector{2}; }));
  reader->device->CancelChunkedRead(list);
  ExpectEnd(SampleList::State::kComplete);
  ExpectStop();
}

// The news of a pulled cable comes from the board's manager or from its pipes, in either order; the bytes of the
// unfinished chunk are in a read that has not ended yet.
TEST_F(ChunkedRead, EndsAsLostWhenTheCableIsPulledWithEveryByteThatCame) {
  for (const bool manager_first : {true, false}) {
    SCOPED_TRACE(manager_first ? "the manager hears of it first" : "the cable is pulled");
    list = std::make_shared<SampleList>();
    simulator::Faults faults;
    (manager_first ? faults.stall_stream_at : faults.unplug_stream_at) = 6000;
    Start(PatientOptions(), faults, 10'000);
    if (manager_first) {
      // The reads are filled at once: when the first chunk is known, the rest lies in the second read.
      EXPECT_THAT(reader->Progress(1), ElementsAre(4096));
      reader->device->Retire();
    }
    ExpectEnd(SampleList::State::kLost);
    EXPECT_NE(board->IsPlugged(), !manager_first);
    ExpectCounter({4096, 1904});
    reader.reset();
    rig.reset();
  }
}

/// A USB board that the test plays after the identification: it logs the codes written to it and every step of the
/// traffic with its time, and is given the replies and the chunks of a stream. Its sample pipe is as a bus's: a block
/// fills the read that is pending when it comes, or waits for the next.
class PlayedBoard {
 public:
  enum class Step { kWrite, kRead, kStream };
  using Clock = std::chrono::steady_clock;
  struct Logged {
    Step step;
    Clock::time_point time;
  };

  LinkOpener Opener() {
    return [this](LinkEvents events) -> Result<std::unique_ptr<BoardLink>> {
      return std::unique_ptr<BoardLink>(std::make_unique<Link>(*this, std::move(events)));
    };
  }

  /// Waits for that many codes.
  std::vector<int> Codes(std::size_t count) const { return AwaitLog(mutex_, codes_, count); }
  /// Waits for that many steps after the identification.
  std::vector<Logged> Steps(std::size_t count) const { return AwaitLog(mutex_, steps_, count); }
  void Reply(const Bytes& reply) { Events().on_reply(reply); }
  /// The next acquire command that is written has its samples at once.
  void CaptureOnAcquire(const Bytes& block) {
    const std::lock_guard lock(mutex_);
    capture_ = block;
  }
  /// A block that comes now, into the read that is pending or the next one.
  void Block(const Bytes& block) {
    const std::lock_guard lock(mutex_);
    link_->waiting = block;
    link_->Deliver();
  }
  void Chunk(std::optional<SampleBufferInfo> chunk) {
    BoardLink::ChunkCallback on_chunk;
    EXPECT_TRUE(WaitFor([&] {
      const std::lock_guard lock(mutex_);
      on_chunk = on_chunk_;
      return on_chunk != nullptr;
    }));
    on_chunk(std::move(chunk));
  }

 private:
  struct Link final : BoardLink {
    Link(PlayedBoard& board, LinkEvents events) : played(board) {
      const std::lock_guard lock(played.mutex_);
      played.events_ = std::move(events);
      played.link_ = this;
    }
    bool Write(std::span<const std::uint8_t> packet) override {
      constexpr int kHandshakePackets = 4;
      constexpr std::size_t kBareBlockBytes = 37;
      if (++written <= kHandshakePackets) {
        played.Reply(written == 3 ? Bytes(kBareBlockBytes) : Bytes(packet.begin(), packet.end()));
        return true;
      }
      const std::lock_guard lock(played.mutex_);
      played.codes_.push_back(packet[2]);
      played.steps_.push_back({Step::kWrite, Clock::now()});
      if (CommandCode{packet[2]} == kAcquire && played.capture_) waiting = *std::exchange(played.capture_, {});
      Deliver();
      return true;
    }
    void TriggerRead(std::size_t, BlockCallback on_block) override {
      const std::lock_guard lock(played.mutex_);
      played.steps_.push_back({Step::kRead, Clock::now()});
      read = std::move(on_block);
      Deliver();
    }
    void CancelRead() override {
      const std::lock_guard lock(played.mutex_);
      read = nullptr;
    }
    void StartChunkedRead(std::size_t, std::uint64_t, ChunkCallback on_chunk, RoomWait) override {
      const std::lock_guard lock(played.mutex_);
      played.on_chunk_ = std::move(on_chunk);
      played.steps_.push_back({Step::kStream, Clock::now()});
    }

    // Under the board's lock.
    void Deliver() {
      if (!read || !waiting) return;
      block = *std::exchange(waiting, {});
      std::exchange(read, nullptr)(block);
    }

    PlayedBoard& played;
    int written = 0;
    BlockCallback read;
    std::optional<Bytes> waiting;
    Bytes block;
  };

  LinkEvents Events() const {
    const std::lock_guard lock(mutex_);
    return events_;
  }

  mutable std::mutex mutex_;
  LinkEvents events_;
  std::vector<int> codes_;
  std::vector<Logged> steps_;
  std::optional<Bytes> capture_;
  BoardLink::ChunkCallback on_chunk_;
  Link* link_ = nullptr;
};

std::shared_ptr<BasicUsbDev> PlayedDevice(PlayedBoard& played, const BoardOptions& options = PatientOptions()) {
  return std::make_shared<BasicUsbDev>(
      devinfo{.interface_type = InterfaceType::kUsb, .hardware_id = std::string(kHardwareId5661)}, played.Opener(),
      options, [](auto&&...) {});
}

// The pause lets the front end settle before the command; the board takes its samples during the wait after it, in
// which its listener may work, and only then is the block read. A stream's read is there before its command.
TEST(CommandQueue, ReadsABlockOnlyAfterItsCommandAndTheWaitThatFollowsIt) {
  using Step = PlayedBoard::Step;
  constexpr std::chrono::milliseconds kPause{30};
  constexpr std::chrono::milliseconds kDelay{40};
  BoardOptions options = PatientOptions();
  options.timing.pause_scale = 1;
  PlayedBoard played;
  const auto device = PlayedDevice(played, options);
  Listener scope(device, kScope);

  const auto pushed = PlayedBoard::Clock::now();
  device->PushBackCommand(Command(kScope, kAcquire), {.bytes = 512, .pause = kPause, .delay = kDelay});
  const std::vector<PlayedBoard::Logged> steps = played.Steps(2);
  ASSERT_EQ(steps.size(), 2U);
  EXPECT_EQ(std::tuple(steps[0].step, steps[1].step), std::tuple(Step::kWrite, Step::kRead));
  EXPECT_GE(steps[0].time - pushed, kPause);
  EXPECT_GE(steps[1].time - steps[0].time, kDelay);
  const auto capturing = scope.Capturing(1);
  ASSERT_EQ(capturing.size(), 1U);
  EXPECT_LE(steps[0].time, capturing[0]);
  EXPECT_LE(capturing[0], steps[1].time);

  // A stream is on the bus before its command.
  const auto list = std::make_shared<SampleList>();
  device->PushBackCommand(Command(kScope, kStop));
  device->PushBackCommand(Command(kScope, kAcquire), {.stream = StreamRead{list, 4, 8}});
  played.Reply({2, 255, 2, 1});
  played.Steps(3);
  played.Reply({2, 255, 16, 1});
  std::vector<Step> order;
  for (const PlayedBoard::Logged& logged : played.Steps(5)) order.push_back(logged.step);
  EXPECT_THAT(order, ElementsAre(Step::kWrite, Step::kRead, Step::kWrite, Step::kStream, Step::kWrite));
  for (const std::size_t index : {0, 1}) played.Chunk(SampleBufferInfo{Bytes(4), index});
  EXPECT_TRUE(WaitFor([&] { return list->state() == SampleList::State::kComplete; }));
  EXPECT_EQ(scope.Capturing(1).size(), 1U) << "A stream is read while it is taken";
}

// A capture that waits for its trigger lets the queue go on, and its read stays on the bus. Once that capture has been
// stopped, the next one's block must not end in its read.
TEST(CommandQueue, GivesABlockToTheReadOfItsOwnCapture) {
  PlayedBoard played;
  const auto device = PlayedDevice(played);
  Listener scope(device, kScope);
  device->PushBackCommand(Command(kScope, kAcquire), {.bytes = 4});
  played.Steps(2);
  played.Reply({2, 255, 255, 17});
  device->PushBackCommand(Command(kScope, kStop));
  played.Steps(3);
  played.Reply({2, 255, 16, 1});

  played.CaptureOnAcquire({1, 2, 3, 4});
  device->PushBackCommand(Command(kScope, kAcquire), {.bytes = 4});
  EXPECT_THAT(scope.Blocks(1), ElementsAre(Bytes{1, 2, 3, 4}));
}

// A block's time begins with its read, once the wait after its command is over. An event that lets the queue go on
// gives the block its time afresh; one that does not leaves it. After that time the read ends, the listener hears of
// it, and the packet behind the capture leaves.
TEST(CommandQueue, GivesUpOnABlockThatHasNotComeInItsTime) {
  using std::chrono::milliseconds;
  const auto clock = std::make_shared<ManualClock>();
  BoardOptions options = OptionsWith(clock);
  options.timing.block_slack = milliseconds(100);
  options.timing.late_block_wait = milliseconds(30);
  options.timing.pause_scale = 1;
  PlayedBoard played;
  const auto device = PlayedDevice(played, options);
  Listener scope(device, kScope);
  const auto left = [&] { return clock->Left().value_or(milliseconds(-1)); };

  device->PushBackCommand(Command(kScope, kAcquire), {.bytes = 4, .capture = milliseconds(50)});
  played.Steps(2);
  ASSERT_TRUE(WaitFor([&] { return left() == milliseconds(150); }));
  clock->Advance(milliseconds(100));
  played.Reply({2, 255, 255, 17});
  ASSERT_TRUE(WaitFor([&] { return left() == milliseconds(150); }));
  clock->Advance(milliseconds(100));
  scope.accepts = false;
  played.Reply({2, 255, 255, 16});
  device->PushBackCommand(Command(kScope, kStop));
  played.Steps(3);
  EXPECT_EQ(left(), milliseconds(50));
  scope.accepts = true;
  played.Reply({2, 255, 16, 1});

  // What the board still sends is read for a while longer, and only then does the packet behind it leave.
  device->PushBackCommand(Command(kScope, kAcquire), {.bytes = 4, .capture = milliseconds(50)});
  device->PushBackCommand(Command(kScope, kTriggerMode));
  played.Steps(5);
  ASSERT_TRUE(WaitFor([&] { return left() == milliseconds(150); }));
  clock->Advance(milliseconds(150));
  ASSERT_TRUE(WaitFor([&] { return left() == milliseconds(30); }));
  EXPECT_EQ(played.Codes(3).size(), 3U);
  EXPECT_EQ(scope.lost, 0);
  clock->Advance(milliseconds(30));
  EXPECT_THAT(played.Codes(4), ElementsAre(2, 16, 2, 17));
  EXPECT_EQ(scope.lost, 1);
  played.Reply({2, 255, 17, 1});

  // A board that says in that while that it still waits for its trigger has not lost the block, which is its own.
  device->PushBackCommand(Command(kScope, kAcquire), {.bytes = 4, .capture = milliseconds(50)});
  played.Steps(8);
  ASSERT_TRUE(WaitFor([&] { return left() == milliseconds(150); }));
  clock->Advance(milliseconds(150));
  ASSERT_TRUE(WaitFor([&] { return left() == milliseconds(30); }));
  played.Reply({2, 255, 255, 17});
  ASSERT_TRUE(WaitFor([&] { return left() == milliseconds(150); }));
  played.Block({1, 2, 3, 4});
  // But nothing came of the capture before, whose block may still come ahead of this one's: the block is held back for
  // the capture's time and the wait, and one that comes meanwhile is the newer one.
  ASSERT_TRUE(WaitFor([&] { return left() == milliseconds(80); }));
  played.Block({5, 6, 7, 8});
  EXPECT_THAT(scope.Blocks(1), ElementsAre(Bytes{5, 6, 7, 8}));
  EXPECT_EQ(scope.lost, 1);

  device->PushBackCommand(Command(kScope, kAcquire), {.bytes = 4, .delay = std::chrono::hours(1)});
  scope.Capturing(4);
  EXPECT_FALSE(clock->Left());
  EXPECT_EQ(played.Steps(10).back().step, PlayedBoard::Step::kWrite);
}

// A board that says that it still waits for its trigger has sent nothing of this capture: a block held back after a
// lost one is an older capture's, and never stands for this one.
TEST(CommandQueue, ThrowsAwayTheBlockHeldBackWhenTheBoardStillWaitsForItsTrigger) {
  using std::chrono::milliseconds;
  const auto clock = std::make_shared<ManualClock>();
  BoardOptions options = OptionsWith(clock);
  options.timing.block_slack = milliseconds(100);
  options.timing.late_block_wait = milliseconds(30);
  PlayedBoard played;
  const auto device = PlayedDevice(played, options);
  Listener scope(device, kScope);
  const auto left = [&] { return clock->Left().value_or(milliseconds(-1)); };
  const auto acquire = [&] {
    device->PushBackCommand(Command(kScope, kAcquire), {.bytes = 4, .capture = milliseconds(50)});
  };

  acquire();
  for (const milliseconds wait : {milliseconds(150), milliseconds(30)}) {
    ASSERT_TRUE(WaitFor([&] { return left() == wait; }));
    clock->Advance(wait);
  }
  ASSERT_TRUE(WaitFor([&] { return scope.lost == 1; }));

  acquire();
  ASSERT_TRUE(WaitFor([&] { return left() == milliseconds(150); }));
  played.Block({1, 2, 3, 4});
  ASSERT_TRUE(WaitFor([&] { return left() == milliseconds(80); }));
  played.Reply({2, 255, 255, 17});
  ASSERT_TRUE(WaitFor([&] { return left() == milliseconds(150); }));
  clock->Advance(milliseconds(150));
  ASSERT_TRUE(WaitFor([&] { return left() == milliseconds(30); }));
  clock->Advance(milliseconds(30));
  ASSERT_TRUE(WaitFor([&] { return scope.lost == 2; }));
  EXPECT_TRUE(scope.Blocks(0).empty());
}

TEST_F(ChunkedRead, LetsThePacketsBehindItOvertakeNoAnswer) {
  PlayedBoard played;
  const auto device = PlayedDevice(played);
  Listener recorder(device, kRecorder);
  // A barrier: once a cancelled list has ended, the board's thread has dealt with everything before it.
  const auto settled = [&] {
    const auto cancelled = std::make_shared<SampleList>();
    device->CancelChunkedRead(cancelled);
    EXPECT_TRUE(WaitFor([&] { return cancelled->state() == SampleList::State::kComplete; }));
  };

  device->PushBackCommand(Command(kRecorder, kAcquire), {.stream = StreamRead{list, 4, 8}});
  for (const CommandCode code : {kPrepare, kStop}) device->PushBackCommand(Command(kRecorder, code));
  played.Chunk(SampleBufferInfo{Bytes(4), 0});
  EXPECT_THAT(played.Codes(2), ElementsAre(2, 18)) << "The stream answers the acquire command";
  played.Chunk(std::nullopt);
  ExpectEnd(SampleList::State::kTimedOut);
  settled();
  EXPECT_THAT(played.Codes(2), ElementsAre(2, 18)) << "The prepare command is still unanswered";
  played.Reply({4, 255, 18, 0});
  EXPECT_THAT(played.Codes(3), ElementsAre(2, 18, 16));

  // A stream that asks for nothing ends at once, and so answers its acquire command.
  played.Reply({4, 255, 16, 1});
  const auto empty = std::make_shared<SampleList>();
  device->PushBackCommand(Command(kRecorder, kAcquire), {.stream = StreamRead{empty, 4096, 0}});
  device->PushBackCommand(Command(kRecorder, kStop));
  EXPECT_THAT(played.Codes(5), ElementsAre(2, 18, 16, 2, 16));
  EXPECT_EQ(empty->state(), SampleList::State::kComplete);
}

}  // namespace
}  // namespace korvane::test
