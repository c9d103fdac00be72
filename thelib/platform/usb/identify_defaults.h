#pragma once

#include <array>
#include <cstdint>

namespace korvane {

// Both values belong to a board's firmware. These are the defaults of the settings that hold them, and what the
// simulated boards expect; see docs/board-protocol.md.

/// The first packet after every open, which the board echoes.
inline constexpr std::array<std::uint8_t, 10> kDefaultIdentifyPattern = {0xA5, 0x5A, 'K', 'o', 'r',
                                                                         'v',  'a',  'n', 'e', 0xC3};

/// On a serial line it replaces a first challenge byte of 1, 2 or 4 in the host's answer, which would otherwise look
/// like a command.
inline constexpr std::uint8_t kDefaultSubstituteByte = 0x55;

}  // namespace korvane
