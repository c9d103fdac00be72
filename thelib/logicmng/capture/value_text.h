#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

/// The value in base 2 without leading zeros; 0 is "0".
std::string BinaryDigits(std::uint32_t value);

/// How a plot shows a value in base 2: the digits filled with '0' on the left to `width`, and a space before each
/// group of four counted from the left, the first included. "101" to 8 is " 0000 0101".
std::string FormatBinaryGrouped(std::string_view digits, std::size_t width);

}  // namespace korvane
