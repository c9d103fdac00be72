// A command to a serial board and its answer, against the time that the line itself takes to carry both. The
// simulated board is not slowed to the line's pace, so what is measured is what the host adds: how soon it sees that
// an answer is whole, and hands it up.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <tuple>

#include "benchmarks/stream_reader.h"
#include "simulator/bench.h"

namespace korvane::benchmarks {
namespace {

constexpr std::chrono::seconds kPatience{30};
// A command without payload, and an answer that names it. A character is 10 bits on a line of 8N1.
constexpr double kLineBytes = 8 + 4;
constexpr double kBaudRate = 9600;
constexpr double kBitsPerByte = 10;
constexpr double kLineMs = kLineBytes * kBitsPerByte / kBaudRate * 1e3;

/// A Pard with a claim on its generator, which answers each command in four bytes.
class SerialBoard final : public BoardListener {
 public:
  SerialBoard() {
    bench_.Plug("Pard");
    const std::optional<std::string> name = FirstReadyBoard(manager_);
    if (!name) throw std::runtime_error("the board was not announced");
    device_ = manager_.FindDeviceByName(*name);
    device_->Attach(*this, BoardPart::kGenerator);
    // The board calls back with its own locks held, so none of ours is held while it is called.
    if (device_->IdentifyWithCallback(*this) == BasicUsbDev::Claim::kWaiting) {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, kPatience, [this] { return identified_; });
      lock.unlock();
      std::ignore = device_->IdentifyWithCallback(*this);
    }
  }
  ~SerialBoard() { device_->Detach(*this); }

  /// False when the answer did not come.
  bool Ask() {
    std::unique_lock lock(mutex_);
    const int awaited = answers_ + 1;
    lock.unlock();
    if (!device_->PushBackCommand({std::endian::little, BoardPart::kGenerator, 1, CommandCode::kFrequency, 1000})) {
      return false;
    }
    lock.lock();
    return changed_.wait_for(lock, kPatience, [&] { return answers_ >= awaited; });
  }

 private:
  void OnDeviceReady() override {
    const std::lock_guard lock(mutex_);
    identified_ = true;
    changed_.notify_all();
  }
  void OnCommandSent(CommandCode) override {}
  bool OnResponse(std::span<std::uint8_t>) override {
    const std::lock_guard lock(mutex_);
    ++answers_;
    changed_.notify_all();
    return true;
  }
  void OnSamples(std::span<std::uint8_t>) override {}
  bool OnChunkProgress(std::uint64_t, const SampleList*) override { return true; }
  void OnBoardLost() override {}

  simulator::Bench bench_;
  UsbBrasko manager_{bench_.buses(), {.timing = {.pause_scale = 0}}};
  std::shared_ptr<BasicUsbDev> device_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool identified_ = false;
  int answers_ = 0;
};

void CommandAndAnswer(benchmark::State& state) {
  SerialBoard board;
  if (!board.Ask()) return state.SkipWithError("the board did not answer");
  for (auto _ : state) {
    if (!board.Ask()) {
      state.SkipWithError("the board did not answer");
      break;
    }
  }
  state.counters["line_ms"] = kLineMs;
}

// Measured in real time: the host waits for the line, and hardly works meanwhile.
BENCHMARK(CommandAndAnswer)->Name("serial_answer")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane::benchmarks
