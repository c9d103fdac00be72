#pragma once

#include <string>
#include <string_view>

#include "device/board/board.h"
#include "platform/status.h"

namespace korvane {

/// What the user is told when a board cannot be opened: most likely another program holds it.
inline constexpr std::string_view kOpenFailedText =
    "Open the device failed, please check whether the other software using the device!";

/// Whether `part` may start capturing: the parts of a board share its sample pipe, so none of the others may be in use
/// by a source of this program. The failure tells the user so.
inline Status CheckSamplePipeFree(const BasicUsbDev& board, BoardPart part) {
  if (!board.IsInUse(kSamplingParts & ~MaskOf(part))) return {};
  return Status::Failure("The other funtion is to use the equipment, turn off the it first!");
}

}  // namespace korvane
