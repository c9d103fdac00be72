#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "device/board/board_info.h"

namespace korvane {

/// Reads an information block in the form of its protocol class and version. A block is refused when it is too short,
/// when a count runs past its end, or when a rate is 0 or names a clock that the header lacks.
std::optional<InfoBlock> ParseInfoBlock(ProtocolClass protocol, std::span<const std::uint8_t> bytes);

}  // namespace korvane
