#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "platform/descriptor.h"
#include "platform/status.h"

namespace korvane {

/// The values are kept in the settings.
enum class Parity : std::uint8_t { kNone = 0, kOdd = 1, kEven = 2, kMark = 3, kSpace = 4 };
enum class StopBits : std::uint8_t { kOne = 0, kOneAndAHalf = 1, kTwo = 2 };

struct SerialParameters {
  int baud_rate = 9600;  ///< Any rate that the adapter can make.
  Parity parity = Parity::kNone;
  int data_bits = 8;                    ///< 5 to 8.
  StopBits stop_bits = StopBits::kOne;  ///< A UART makes one and a half with 5 data bits, and two with more.
};

/// How received bytes are handed over. Both callbacks run on the line's own thread.
struct SerialReceiver {
  /// Bytes are gathered until there are `batch_bytes` of them, or none has come for `quiet_time` (which is stretched
  /// to four characters on slow lines).
  std::size_t batch_bytes = 4096;
  std::chrono::milliseconds quiet_time{20};

  /// Never gets an empty batch. It may change the bytes, which are valid during the call.
  std::function<void(std::span<std::uint8_t> bytes)> on_bytes;

  /// Optional. Called once, last, when the port has vanished or failed; not after an ordinary close.
  std::function<void()> on_lost;
};

/// An open serial port, raw and without flow control, held exclusively across processes.
class SerialLine {
 public:
  /// The failure names the path and the reason. The callbacks may run before this returns.
  [[nodiscard]] static Result<std::unique_ptr<SerialLine>> Open(const std::filesystem::path& path,
                                                                const SerialParameters& parameters,
                                                                SerialReceiver receiver);

  /// A line on a non-blocking descriptor that needs no setting up, such as the master side of a pseudo-terminal.
  static std::unique_ptr<SerialLine> Adopt(Descriptor port, SerialReceiver receiver);

  /// Closes the port and drops what is unsent. It waits for a running callback, so it must not be called from one,
  /// nor under a lock that one takes.
  virtual ~SerialLine() = default;

  /// Queues the bytes behind those still unsent and never blocks; false once the port is lost. Any thread may call it.
  [[nodiscard]] virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace korvane
