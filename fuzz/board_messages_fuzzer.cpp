// The parsers of a board's messages on their own, which runs far faster than a whole board does.

#include <cstdlib>

#include "device/board/protocol/identification.h"
#include "device/board/protocol/serial_samples.h"
#include "fuzz/damaged.h"
#include "simulator/firmware/information_block.h"

namespace korvane {
namespace {

void Identify(ProtocolClass protocol, std::span<const std::uint8_t> block) {
  const IdentifyKey key;
  const Identification::Half half{};
  Identification exchange(protocol, key, half);
  // The same bytes in the place of each reply in turn.
  for (const std::span<const std::uint8_t> sound : {std::span<const std::uint8_t>(key.pattern), {half}}) {
    Identification(exchange).Step(block);
    exchange.Step(sound);
  }
  if (exchange.IsWholeReply(block) != exchange.Step(block).has_value()) std::abort();
}

}  // namespace
}  // namespace korvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  const auto header = ParseSerialSamplePacket({data, size});
  if (header && header->samples_offset + header->sample_bytes > size) std::abort();

  FuzzedDataProvider input(data, size);
  const auto models = simulator::Models();
  const auto& model = models[input.ConsumeIntegralInRange<std::size_t>(0, models.size() - 1)];
  const std::vector<std::uint8_t> damaged = Damaged(simulator::InformationBlock(model), input);
  for (const auto protocol : {ProtocolClass::kUsbDev, ProtocolClass::kUsbDev20, ProtocolClass::kUsbDevVer5}) {
    Identify(protocol, {data, size});
    Identify(protocol, damaged);
  }
  return 0;
}
