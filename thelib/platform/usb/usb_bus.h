#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/status.h"
#include "platform/subscription.h"
#include "platform/usb/usb_connection.h"
#include "platform/usb/usb_port.h"

namespace korvane {

/// One plugged-in USB device. Arrival, enumeration and removal describe it with equal values.
struct UsbDeviceInfo {
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  UsbPort port;

  bool operator==(const UsbDeviceInfo&) const = default;
};

/// The machine's USB devices. Every method may be called from any thread.
class UsbBus {
 public:
  /// Runs on a thread that the bus needs for other work: it should queue the news, and must not open a device, wait
  /// for a transfer or close a connection.
  using Watcher = std::function<void(const UsbDeviceInfo& device, bool arrived)>;

  virtual ~UsbBus() = default;

  /// The devices of all vendors that are present, ordered by port.
  virtual std::vector<UsbDeviceInfo> Enumerate() = 0;

  /// Reports later arrivals and removals. Watch before enumerating, and expect to hear of a device twice.
  [[nodiscard]] virtual Subscription Watch(Watcher watcher) = 0;

  /// Claims interface 0. Fails while another connection, of this or any other process, holds it.
  /// The connection may outlive the bus.
  [[nodiscard]] virtual Result<std::unique_ptr<UsbConnection>> Open(const UsbDeviceInfo& device) = 0;
};

}  // namespace korvane
