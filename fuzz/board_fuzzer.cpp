// A board's bytes are untrusted. Here the input is the board: its information block, its replies and its samples.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <semaphore>
#include <utility>

#include "device/board/protocol/info_block.h"
#include "device/sources/factories.h"
#include "fuzz/damaged.h"
#include "simulator/firmware/information_block.h"

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kLongestBlock = 1 << 14;
constexpr int kMostCaptures = 6;

/// What the links of one run share. Only the board's thread uses it once the board exists.
struct Script {
  FuzzedDataProvider& input;
  Bytes information_block;
  bool serial = false;
  std::counting_semaphore<> over{0};  ///< The board was closed, or the source has stopped.
};

class FuzzedLink final : public BoardLink {
 public:
  FuzzedLink(Script& script, LinkEvents events) : script_(script), input_(script.input), events_(std::move(events)) {}
  ~FuzzedLink() override { script_.over.release(); }

  bool Write(std::span<const std::uint8_t> packet) override {
    constexpr int kHandshakePackets = 4;
    if (++packets_ <= kHandshakePackets) {
      events_.on_reply(packets_ == 3 ? script_.information_block : Bytes(packet.begin(), packet.end()));
      return true;
    }
    if (CommandCode{packet[2]} != CommandCode::kAcquire) {
      events_.on_reply(Damaged({packet[0], 255, packet[2], 1}, input_));
      if (input_.ConsumeBool()) SendEvent();
      events_.on_reply(Bytes{packet[0], 255, packet[2], 1});  // Whatever came before, the queue moves on.
      return true;
    }
    if (++captures_ > kMostCaptures) return false;
    if (script_.serial) {
      SendSerialSamples();
    } else {
      SendEvent();
      captured_ = true;
      SendBlock();
    }
    return true;
  }

  /// The block of a capture goes to a read once both its command and the read have come, in whichever order.
  void TriggerRead(std::size_t bytes, BlockCallback on_block) override {
    wanted_ = bytes;
    on_block_ = std::move(on_block);
    SendBlock();
  }
  void CancelRead() override { on_block_ = nullptr; }

 private:
  void SendEvent() {
    const auto code = input_.ConsumeIntegralInRange<std::uint8_t>(16, 19);
    events_.on_reply(Damaged({2, 255, 255, code, 0, 0, 0, 9, 0, 8, 0, 0, 0, 5, 0, 1, 0, 0}, input_));
  }

  void SendSerialSamples() {
    Bytes packet = {2, 2, 0, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100};
    packet.resize(packet.size() + 100, 7);
    events_.on_reply(Damaged(packet, input_));
  }

  void SendBlock() {
    if (!on_block_ || !captured_) return;
    captured_ = false;
    const std::size_t size = std::min(wanted_, kLongestBlock);
    block_ = Bytes(input_.ConsumeBool() ? input_.ConsumeIntegralInRange<std::size_t>(0, size) : size);
    const Bytes period = input_.ConsumeBytes<std::uint8_t>(input_.ConsumeIntegralInRange<std::size_t>(0, 32));
    for (std::size_t i = 0; !period.empty() && i < block_.size(); ++i) block_[i] = period[i % period.size()];
    std::exchange(on_block_, nullptr)(block_);
  }

  Script& script_;
  FuzzedDataProvider& input_;
  const LinkEvents events_;
  int packets_ = 0;
  int captures_ = 0;
  bool captured_ = false;  ///< A capture's command has come, and its block has not gone yet.
  std::size_t wanted_ = 0;
  BlockCallback on_block_;
  Bytes block_;
};

/// Checks a frame, and then does what a user might.
void Consume(WaveUpdateMsg& frame, BasicSbqUsbWave& scope, FuzzedDataProvider& input) {
  if (frame.sample_count() > 0) {
    std::vector<double> volts(frame.sample_count());
    if (frame.GetChannelVolts(frame.channels.front().id, volts) != volts.size()) std::abort();
    if (frame.trigger.position >= volts.size() || frame.sample_rate == 0) std::abort();
  }
  const double volts = input.ConsumeFloatingPointInRange(0.0, 30.0);
  frame.display_range = {0, std::pow(10.0, input.ConsumeIntegralInRange(0, 10)), {{{-volts, volts}, {0, volts}}}};
  switch (input.ConsumeIntegralInRange(0, 7)) {
    case 1: scope.StartAutoSetup(); break;
    case 2: std::ignore = scope.OpenChannel2(); break;
    case 3: scope.CloseChannel1(); break;
    case 4: scope.FixFrameLength(input.ConsumeIntegral<std::uint16_t>()); break;
    case 5: scope.SetTriggerMode(static_cast<TriggerMode>(input.ConsumeIntegralInRange(0, 2))); break;
    case 6: scope.SetTriggerFrontPercent(input.ConsumeIntegral<std::uint8_t>()); break;
    default: break;
  }
  scope.SetPaused(false);
}

void RunBoard(FuzzedDataProvider& input) {
  const auto models = simulator::Models();
  simulator::BoardModel model = models[input.ConsumeIntegralInRange<std::size_t>(0, models.size() - 1)];
  if (model.oscilloscope) model.oscilloscope->buffer_kib = 3;
  Script script{input, Damaged(simulator::InformationBlock(model), input), model.IsSerial()};

  const bool newer = model.product == simulator::Product::kNewerUsb;
  const devinfo identity{"", 1, script.serial ? InterfaceType::kSerial : InterfaceType::kUsb,
                         std::string(newer ? kHardwareId5661 : kHardwareId5660)};
  if (!ParseInfoBlock(identity.protocol_class(), script.information_block)) return;
  const auto open = [&](LinkEvents events) -> Result<std::unique_ptr<BoardLink>> {
    return std::unique_ptr<BoardLink>(std::make_unique<FuzzedLink>(script, std::move(events)));
  };
  const BoardOptions options{.timing = {.pause_scale = 0, .serial_gap_limit = {}, .close_limit = {}}};
  const auto board = std::make_shared<BasicUsbDev>(identity, open, options, [](auto&&...) {});
  std::ignore = board->StartIdentify();
  script.over.acquire();

  std::unique_ptr<BasicSbqUsbWave> scope;
  scope = CreateSbqUsbWave(board, [&](WaveUpdateMsg& frame) {
    if (frame.channels.front().status != ChannelStatus::kStopped) Consume(frame, *scope, input);
    if (!scope->IsRunning()) script.over.release();
    return true;
  });
  if (const auto generator = CreateHsfUsbWave(board); scope && scope->OpenChannel1()) {
    if (generator) std::ignore = generator->Start();
    script.over.acquire();  // The link answers every packet, so a host that stalls is at fault.
  }
  board->Retire();
}

}  // namespace
}  // namespace korvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  korvane::RunBoard(input);
  return 0;
}
