// The chunked-stream source must cost no more than the board's own chunked read: a logic capture from a simulated board
// in this process, handed to a consumer on the source's thread, against the same capture drained from its sample list.

#include <future>
#include <stdexcept>

#include "benchmarks/paired.h"
#include "device/board/device_manager.h"
#include "device/sources/stream/chunked_stream_source.h"
#include "simulator/bench.h"

namespace korvane::benchmarks {
namespace {

constexpr BoardPart kPart = BoardPart::kLogic;
constexpr std::uint32_t kSamples = 256U << 20;  // Of 8 bits.
constexpr std::size_t kChunkBytes = 100 * 65'536 / 2;
constexpr std::uint32_t kRateHz = 100'000'000;
constexpr std::uint64_t kStaleBytes = 2048;
constexpr std::chrono::seconds kPatience{300};

/// What both sides check of each chunk: that the counter behind the stale bytes goes on. True while it does.
class CounterCheck {
 public:
  // Out of line, so that both sides run the very same machine code: the check is most of the process's time, and a
  // copy inlined into each side ran up to twice as long where the linker happened to place its loop across a line.
  [[gnu::noinline]] bool Take(std::span<const std::uint8_t> bytes);
  bool IsWhole() const { return sound_ && position_ == kSamples; }

 private:
  std::uint64_t position_ = 0;
  bool sound_ = true;
};

bool CounterCheck::Take(std::span<const std::uint8_t> bytes) {
  const std::uint64_t start = position_ < kStaleBytes ? kStaleBytes - position_ : 0;
  const auto first = static_cast<std::uint8_t>(position_ + start - kStaleBytes);
  std::uint8_t differences = 0;
  for (std::uint64_t at = start; at < bytes.size(); ++at) {
    differences |= static_cast<std::uint8_t>(bytes[at] ^ static_cast<std::uint8_t>(first + (at - start)));
  }
  position_ += bytes.size();
  sound_ = sound_ && differences == 0;
  return sound_;
}

/// An Ombe205B with its logic counter, identified and closed again.
class LogicBoard {
 public:
  LogicBoard() : board_(bench_.Plug("Ombe205B")) {
    board_.SetLogicPattern({.counter = true});
    std::promise<void> ready;
    const Subscription notice =
        manager_.AddNotice(static_cast<unsigned>(DeviceEvent::kReady), [&](auto&&...) { ready.set_value(); });
    manager_.OpenPresentDevices();
    if (ready.get_future().wait_for(kPatience) != std::future_status::ready) {
      throw std::runtime_error("the board was not announced");
    }
    device_ = manager_.FindDeviceByName(board_.DisplayName());
  }

  const std::shared_ptr<BasicUsbDev>& device() const { return device_; }

 private:
  simulator::Bench bench_;
  simulator::Board& board_;
  UsbBrasko manager_{bench_.buses(), {.timing = {.pause_scale = 0}}};
  std::shared_ptr<BasicUsbDev> device_;
};

class SourceConsumer final : public ChunkConsumer {
 public:
  std::future<bool> Verdict() {
    check_ = {};
    verdict_ = {};
    return verdict_.get_future();
  }

 private:
  void OnChunk(const StreamChunk& chunk) override { check_.Take(chunk.bytes); }
  void OnStreamEnd(StreamEnd end, std::uint64_t) override {
    verdict_.set_value(end == StreamEnd::kComplete && check_.IsWhole());
  }

  CounterCheck check_;
  std::promise<bool> verdict_;
};

void ThroughTheSource(benchmark::State& state) {
  const LogicBoard board;
  SourceConsumer consumer;
  ChunkedStreamSource source(board.device(), {.part = kPart}, consumer);
  const StreamPlan plan{.setup = {source.Command(kAllChannels, CommandCode::kStart, 0),
                                  source.Command(kAllChannels, CommandCode::kStreamWidth, 8),
                                  source.PayloadCommand(kAllChannels, CommandCode::kSampleRate, kRateHz)},
                        .acquire_value = kSamples,
                        .chunk_bytes = kChunkBytes,
                        .total_bytes = kSamples};
  for (auto _ : state) {
    auto verdict = consumer.Verdict();
    if (!source.Start(plan) || verdict.wait_for(kPatience) != std::future_status::ready || !verdict.get()) {
      state.SkipWithError("the capture did not arrive whole");
    }
  }
}

/// Claims the board for each capture, and stops and releases it afterwards, as the source does.
class PlainReader final : public BoardListener {
 public:
  explicit PlainReader(BasicUsbDev& board) : board_(board) { board_.Attach(*this, kPart); }
  ~PlainReader() { board_.Detach(*this); }

  bool ReadAll() {
    if (!Claim()) return false;
    const std::endian order = board_.info()->CommandByteOrder();
    const auto list = std::make_shared<SampleList>();
    for (const auto& [code, value] :
         {std::pair{CommandCode::kPrepare, 0U}, {CommandCode::kStart, 0U}, {CommandCode::kStreamWidth, 8U}}) {
      board_.PushBackCommand({order, kPart, kAllChannels, code, value});
    }
    board_.PushBackCommand({order, kPart, kAllChannels, CommandCode::kSampleRate, 4, kRateHz});
    board_.PushBackCommand({order, kPart, kAllChannels, CommandCode::kAcquire, kSamples},
                           {.stream = StreamRead{list, kChunkBytes, kSamples}});
    CounterCheck check;
    while (const auto chunk = list->WaitForChunk({})) check.Take(chunk->bytes);
    board_.PushFrontCommand({order, kPart, kAllChannels, CommandCode::kStop, 0});
    board_.RequestClose(*this);
    return list->state() == SampleList::State::kComplete && check.IsWhole();
  }

 private:
  bool Claim() {
    ready_ = {};
    auto ready = ready_.get_future();
    const BasicUsbDev::Claim claim = board_.IdentifyWithCallback(*this);
    if (claim == BasicUsbDev::Claim::kWaiting && ready.wait_for(kPatience) == std::future_status::ready) {
      return board_.IdentifyWithCallback(*this) == BasicUsbDev::Claim::kGranted;
    }
    return claim == BasicUsbDev::Claim::kGranted;
  }

  void OnDeviceReady() override { ready_.set_value(); }
  void OnCommandSent(CommandCode) override {}
  bool OnResponse(std::span<std::uint8_t>) override { return true; }
  void OnBoardLost() override {}

  BasicUsbDev& board_;
  std::promise<void> ready_;
};

void PlainChunkedRead(benchmark::State& state) {
  const LogicBoard board;
  PlainReader reader(*board.device());
  for (auto _ : state) {
    if (!reader.ReadAll()) state.SkipWithError("the capture did not arrive whole");
  }
}

const bool kStream =
    Pair("chunked_stream_256MiB", 1.2, ThroughTheSource, {"the board's own chunked read", PlainChunkedRead});

}  // namespace
}  // namespace korvane::benchmarks
