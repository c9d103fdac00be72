#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/subscription.h"

namespace korvane {

/// One serial port. Arrival, enumeration and removal describe it with equal values.
struct SerialPortInfo {
  int number = 0;  ///< The n of "COMn".
  std::filesystem::path path;
  std::uint16_t vendor = 0;  ///< Of the USB device behind the port; 0 when there is none.
  std::uint16_t product = 0;

  bool operator==(const SerialPortInfo&) const = default;
};

/// Ports that the user names in the settings count from here, in their order.
inline constexpr int kFirstExtraComNumber = 901;

/// The COM number of a kernel device name: ttyS0 is COM1, ttyACM0 COM101, ttyUSB0 COM201, ttyAMA0 COM301 and rfcomm0
/// COM401, with a hundred numbers for each family. Other devices have none.
std::optional<int> ComNumberOf(std::string_view device_name);

/// The machine's serial ports. Every method may be called from any thread.
class SerialBus {
 public:
  /// Runs on a thread of the bus, and should only queue the news.
  using Watcher = std::function<void(const SerialPortInfo& port, bool arrived)>;

  virtual ~SerialBus() = default;

  /// The ports that exist, ordered by number.
  virtual std::vector<SerialPortInfo> Enumerate() = 0;

  /// Reports later arrivals and removals. Watch before enumerating, and expect to hear of a port twice.
  [[nodiscard]] virtual Subscription Watch(Watcher watcher) = 0;

  /// The port "COM<number>", when it exists.
  std::optional<SerialPortInfo> Find(int number);
};

}  // namespace korvane
