#include "platform/buses.h"

#include "platform/serial/udev_serial_bus.h"
#include "platform/settings.h"
#include "platform/usb/libusb_bus.h"

namespace korvane {

Buses SystemBuses(std::vector<std::filesystem::path> extra_serial_paths) {
  return {CreateLibusbBus(), CreateUdevSerialBus(std::move(extra_serial_paths))};
}

Buses SystemBuses(const Settings& settings) {
  const std::vector<std::string> paths = settings.GetList("Serial_Extra_Ports");
  return SystemBuses(std::vector<std::filesystem::path>(paths.begin(), paths.end()));
}

}  // namespace korvane
