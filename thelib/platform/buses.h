#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/serial/serial_bus.h"
#include "platform/usb/usb_bus.h"

namespace korvane {

class Settings;

/// Where boards are found: the machine's own buses, or those of a simulated bench. Neither is null.
struct Buses {
  std::shared_ptr<UsbBus> usb;
  std::shared_ptr<SerialBus> serial;
};

/// The machine's buses. On a machine without USB they are simply empty. `extra_serial_paths` adds ports that the
/// system does not list, such as pseudo-terminals.
Buses SystemBuses(std::vector<std::filesystem::path> extra_serial_paths = {});

/// The same, with the paths that the setting "Serial_Extra_Ports" lists.
Buses SystemBuses(const Settings& settings);

}  // namespace korvane
