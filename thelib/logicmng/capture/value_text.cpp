#include "logicmng/capture/value_text.h"

#include <array>
#include <charconv>

namespace korvane {

std::string BinaryDigits(std::uint32_t value) {
  std::array<char, 32> digits;
  return {digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value, 2).ptr};
}

std::string FormatBinaryGrouped(std::string_view digits, std::size_t width) {
  std::string padded(width > digits.size() ? width - digits.size() : 0, '0');
  padded += digits;
  std::string grouped;
  grouped.reserve(padded.size() + padded.size() / 4 + 1);
  for (std::size_t at = 0; at < padded.size(); ++at) {
    if (at % 4 == 0) grouped += ' ';
    grouped += padded[at];
  }
  return grouped;
}

}  // namespace korvane
