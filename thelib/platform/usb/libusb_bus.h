#pragma once

#include <memory>

#include "platform/usb/usb_bus.h"

namespace korvane {

/// The machine's USB devices, through libusb. Where libusb cannot start, the bus is empty.
std::shared_ptr<UsbBus> CreateLibusbBus();

}  // namespace korvane
