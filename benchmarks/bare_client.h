#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/usb/usb_bus.h"

namespace korvane::benchmarks {

/// The packets that a program sent to a board, oldest first, as a simulated board logs them.
using PacketLog = std::vector<std::vector<std::uint8_t>>;

/// What a board gives a host that does nothing but talk to it.
struct BarePace {
  double frames_per_second = 0;
  int frames = 0;
};

/// Sends a board the packets that a program sent it, in the same order, and does nothing with what comes back: the
/// program's last identification, every setting it sent after it, and then over and over the commands of its last
/// frame up to the capture command. As the program's command queue does, each packet but the capture command waits
/// for its answer, and the capture command waits for `settle` before it; after it, `delay` passes before its block is
/// read, and then the block is waited for.
/// Nothing when the board cannot be opened, or the log holds no identification followed by two captures.
std::optional<BarePace> RunBareClient(UsbBus& bus, const PacketLog& log, std::chrono::milliseconds settle,
                                      std::chrono::milliseconds delay, std::chrono::milliseconds stretch);

}  // namespace korvane::benchmarks
