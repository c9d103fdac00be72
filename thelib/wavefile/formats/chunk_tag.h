#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace korvane {

/// The letters that mark a record of a binary file, without a terminator.
template <std::size_t kLength>
struct ChunkTag {
  constexpr ChunkTag(const char (&text)[kLength + 1]) { std::copy_n(text, kLength, letters.begin()); }

  bool operator==(const ChunkTag&) const = default;
  bool StartsWith(std::string_view prefix) const {
    return std::string_view(letters.data(), kLength).starts_with(prefix);
  }

  std::array<char, kLength> letters{};
};

}  // namespace korvane
