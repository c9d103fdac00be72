#include "device/board/transport/serial_link.h"

namespace korvane {

Result<std::unique_ptr<BoardLink>> ComUsbDev::Open(const std::filesystem::path& path, LinkEvents events) {
  constexpr SerialParameters kLine{.baud_rate = 9600, .parity = Parity::kNone, .data_bits = 8};
  SerialReceiver receiver;
  receiver.batch_bytes = 1 << 20;
  receiver.on_bytes = std::move(events.on_reply);
  receiver.on_lost = std::move(events.on_lost);

  auto line = SerialLine::Open(path, kLine, std::move(receiver));
  if (!line) return line.GetStatus();
  return std::unique_ptr<BoardLink>(std::make_unique<ComUsbDev>(std::move(*line)));
}

}  // namespace korvane
