#pragma once

#include <umockdev.h>

#include <filesystem>
#include <memory>

#include "simulator/board.h"

namespace korvane::simulator {

/// Makes the device node of a USB board at `path` and returns a new reference to the handler that answers its ioctl
/// calls as the kernel would. Throws std::system_error when the node cannot be made.
UMockdevIoctlBase* CreateUsbNode(std::shared_ptr<Board> board, const std::filesystem::path& path);

}  // namespace korvane::simulator
