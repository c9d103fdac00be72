#include "benchmarks/bare_client.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <span>

#include "platform/usb/identify_defaults.h"
#include "platform/worker.h"

namespace korvane::benchmarks {
namespace {

using Clock = std::chrono::steady_clock;
using Packet = std::vector<std::uint8_t>;

constexpr std::uint8_t kReplyEndpoint = 0x81;
constexpr std::size_t kReplyPieceBytes = 64;
constexpr std::size_t kLongestReply = 1024;
constexpr std::size_t kLongestBlock = 4 << 20;
constexpr auto kAnswerLimit = std::chrono::seconds(2);

constexpr std::uint8_t kScopePart = 2;
constexpr std::uint8_t kAcquireCode = 2;
constexpr std::uint8_t kEventCode = 255;
constexpr std::uint8_t kAcknowledgement = 0xAA;

bool IsCapture(const Packet& packet) {
  return packet.size() > 2 && packet[0] == kScopePart && packet[2] == kAcquireCode;
}

/// The board's connection, one reply read always in flight.
class Line {
 public:
  explicit Line(std::unique_ptr<UsbConnection> connection) : connection_(std::move(connection)) {
    for (const std::uint8_t endpoint : connection_->BulkEndpoints()) {
      if ((endpoint & kUsbEndpointIn) == 0) {
        commands_ = endpoint;
      } else if (endpoint != kReplyEndpoint) {
        samples_ = endpoint;
      }
    }
    block_.resize(kLongestBlock);
    SubmitReplyRead();
  }
  ~Line() {
    reply_read_.reset();
    block_read_.reset();
  }

  bool Send(const Packet& packet) {
    const UsbResult result = connection_->Write(commands_, packet, kAnswerLimit);
    return result.Completed() && result.bytes == packet.size();
  }

  /// An answer to a command; the board's events, which stand for nothing the host asked, are passed over.
  bool AwaitAnswer(bool events_count) {
    while (true) {
      std::vector<std::uint8_t> reply;
      do {
        const UsbResult result = reply_read_->Wait(kAnswerLimit);
        if (!result.Completed()) return false;
        reply.insert(reply.end(), piece_.begin(), piece_.begin() + static_cast<std::ptrdiff_t>(result.bytes));
        SubmitReplyRead();
        if (result.bytes < kReplyPieceBytes) break;
      } while (reply.size() < kLongestReply);
      const bool event = reply.size() > 2 && reply[0] == kScopePart && reply[2] == kEventCode;
      if (!reply.empty() && (events_count || !event)) return true;
    }
  }

  /// The read starts `delay` after the command has left, as the program's does.
  bool Capture(const Packet& command, std::chrono::milliseconds delay) {
    if (!Send(command)) return false;
    SleepFor({}, delay);
    block_read_ = connection_->SubmitRead(samples_, block_);
    return block_read_->Wait(kAnswerLimit).Completed();
  }

 private:
  void SubmitReplyRead() { reply_read_ = connection_->SubmitRead(kReplyEndpoint, piece_); }

  std::unique_ptr<UsbConnection> connection_;
  std::uint8_t commands_ = 0;
  std::uint8_t samples_ = 0;
  std::array<std::uint8_t, kReplyPieceBytes> piece_{};
  std::vector<std::uint8_t> block_;
  std::unique_ptr<UsbTransfer> reply_read_;
  std::unique_ptr<UsbTransfer> block_read_;
};

}  // namespace

std::optional<BarePace> RunBareClient(UsbBus& bus, const PacketLog& log, std::chrono::milliseconds settle,
                                      std::chrono::milliseconds delay, std::chrono::milliseconds stretch) {
  // The program's threads that talk to the board wake as promptly; the bare host must not wake later than they do.
  const PromptWakeUps prompt;
  const Packet pattern(kDefaultIdentifyPattern.begin(), kDefaultIdentifyPattern.end());
  const auto identify = std::ranges::find(log | std::views::reverse, pattern);
  if (identify == log.rend()) return std::nullopt;
  const auto first = identify.base() - 1;
  const auto settings = std::find(first, log.end(), Packet{kAcknowledgement});
  if (settings == log.end()) return std::nullopt;
  std::vector<PacketLog::const_iterator> captures;
  for (auto packet = settings; packet != log.end(); ++packet) {
    if (IsCapture(*packet)) captures.push_back(packet);
  }
  if (captures.size() < 2) return std::nullopt;

  const std::vector<UsbDeviceInfo> devices = bus.Enumerate();
  if (devices.size() != 1) return std::nullopt;
  auto connection = bus.Open(devices.front());
  if (!connection) return std::nullopt;
  Line line(std::move(*connection));

  // The identification answers every packet, events included, since no capture runs.
  for (auto packet = first; packet <= settings; ++packet) {
    if (!line.Send(*packet) || !line.AwaitAnswer(true)) return std::nullopt;
  }
  const auto last_frame = captures[captures.size() - 2] + 1;
  for (auto packet = settings + 1; packet != last_frame; ++packet) {
    if (!IsCapture(*packet) && (!line.Send(*packet) || !line.AwaitAnswer(false))) return std::nullopt;
  }
  const std::span<const Packet> frame(last_frame, captures.back() + 1);

  const auto frame_once = [&] {
    for (const Packet& packet : frame.first(frame.size() - 1)) {
      if (!line.Send(packet) || !line.AwaitAnswer(false)) return false;
    }
    SleepFor({}, settle);
    return line.Capture(frame.back(), delay);
  };
  if (!frame_once()) return std::nullopt;  // The first capture still has the settings of the program's first.
  BarePace pace;
  const Clock::time_point start = Clock::now();
  while (Clock::now() - start < stretch) {
    if (!frame_once()) return std::nullopt;
    ++pace.frames;
  }
  pace.frames_per_second = pace.frames / std::chrono::duration<double>(Clock::now() - start).count();
  return pace;
}

}  // namespace korvane::benchmarks
