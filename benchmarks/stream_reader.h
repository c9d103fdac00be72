#pragma once

// A stream of a board's recorder or logic part, drained as it arrives, for the benchmarks that measure streams.

#include <sys/resource.h>

#include <future>
#include <memory>
#include <optional>
#include <string>

#include "device/board/device_manager.h"

namespace korvane::benchmarks {

inline constexpr std::chrono::seconds kStreamPatience{300};
inline constexpr std::size_t kStaleBytes = 2048;

/// What to ask a board for.
struct Stream {
  const char* name;
  const char* board;
  BoardPart part;
  std::uint32_t rate_hz;
  std::uint32_t setting;  ///< Of command 130: the recorder's channels, or the logic part's width.
  std::uint32_t count;    ///< Samples of each channel.
  std::size_t chunk_bytes;
  std::uint64_t total_bytes;
  bool counts;  ///< A logic counter behind stale bytes, whose every byte is checked.
};

/// Starts the stream and drains it.
class Reader final : public BoardListener {
 public:
  Reader(BasicUsbDev& board, const Stream& stream) : board_(board), stream_(stream) {
    board_.Attach(*this, stream_.part);
  }
  ~Reader() { board_.Detach(*this); }

  bool ReadAll() {
    OnDeviceReady();
    auto verdict = verdict_.get_future();
    return verdict.wait_for(kStreamPatience) == std::future_status::ready && verdict.get();
  }

 private:
  void OnDeviceReady() override {
    if (board_.IdentifyWithCallback(*this) != BasicUsbDev::Claim::kGranted) return;
    const std::endian order = board_.info()->CommandByteOrder();
    const auto command = [&](CommandCode code, std::uint32_t value) {
      board_.PushBackCommand({order, stream_.part, kAllChannels, code, value});
    };
    command(CommandCode::kPrepare, 0);
    command(CommandCode::kStart, 0);
    command(CommandCode::kStreamWidth, stream_.setting);
    board_.PushBackCommand({order, stream_.part, kAllChannels, CommandCode::kSampleRate, 4, stream_.rate_hz});
    board_.PushBackCommand({order, stream_.part, kAllChannels, CommandCode::kAcquire, stream_.count},
                           {.stream = StreamRead{list_, stream_.chunk_bytes, stream_.total_bytes}});
  }

  bool OnChunkProgress(std::uint64_t received_bytes, const SampleList* /*ended*/) override {
    while (const auto chunk = list_->TakeChunk()) {
      sound_ = sound_ && chunk->index == chunks_++;
      if (stream_.counts) Check(chunk->bytes);
      checked_ += chunk->bytes.size();
    }
    const bool sound = sound_ && received_bytes == checked_ && received_bytes != 0;
    if (!sound || received_bytes == stream_.total_bytes) verdict_.set_value(sound);
    if (!sound || received_bytes == stream_.total_bytes)
      board_.PushFrontCommand({std::endian::little, stream_.part, kAllChannels, CommandCode::kStop, 0});
    return sound;
  }

  // Sample n behind the stale bytes is n, cut to a byte.
  void Check(const std::vector<std::uint8_t>& bytes) {
    std::uint8_t differences = 0;
    const std::size_t start = checked_ < kStaleBytes ? kStaleBytes - checked_ : 0;
    for (std::size_t at = start; at < bytes.size(); ++at) {
      differences |= static_cast<std::uint8_t>(bytes[at] ^ (checked_ + at - kStaleBytes));
    }
    sound_ = sound_ && differences == 0;
  }

  void OnCommandSent(CommandCode) override {}
  bool OnResponse(std::span<std::uint8_t>) override { return true; }
  void OnBoardLost() override {}

  BasicUsbDev& board_;
  const Stream& stream_;
  std::shared_ptr<SampleList> list_ = std::make_shared<SampleList>();
  std::uint64_t checked_ = 0;
  std::uint64_t chunks_ = 0;
  bool sound_ = true;
  std::promise<bool> verdict_;
};

/// The name of the first board that `manager` finds on the machine's buses, which boardsim provides.
inline std::optional<std::string> FirstReadyBoard(UsbBrasko& manager) {
  std::promise<std::string> ready;
  const Subscription notice = manager.AddNotice(static_cast<unsigned>(DeviceEvent::kReady),
                                                [&](DeviceEvent, const std::string& name) { ready.set_value(name); });
  manager.OpenPresentDevices();
  auto name = ready.get_future();
  if (name.wait_for(kStreamPatience) != std::future_status::ready) return std::nullopt;
  return name.get();
}

/// Of this process, the most that it has had.
inline double PeakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

}  // namespace korvane::benchmarks
