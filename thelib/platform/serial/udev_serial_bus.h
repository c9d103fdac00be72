#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/serial/serial_bus.h"

namespace korvane {

/// The machine's serial ports, through libudev, and those of `extra_paths` that exist.
std::shared_ptr<SerialBus> CreateUdevSerialBus(std::vector<std::filesystem::path> extra_paths);

}  // namespace korvane
