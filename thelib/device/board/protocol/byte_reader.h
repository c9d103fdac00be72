#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvane {

/// Reads the big-endian numbers that boards send. Past the end it yields zeros and remembers the failure, so that a
/// parser needs to ask only once, when it is done.
class BoardByteReader {
 public:
  explicit BoardByteReader(std::span<const std::uint8_t> bytes) : rest_(bytes) {}

  /// The next `count` bytes, or none when fewer are left.
  std::span<const std::uint8_t> Take(std::size_t count) {
    if (count > rest_.size()) {
      Fail();
      return {};
    }
    const auto taken = rest_.first(count);
    rest_ = rest_.subspan(count);
    return taken;
  }

  void Skip(std::size_t count) { Take(count); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Number(1)); }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Number(2)); }
  std::uint32_t Long() { return Number(4); }

  std::uint32_t Number(std::size_t width) {
    std::uint32_t number = 0;
    for (const std::uint8_t byte : Take(width)) number = number << 8 | byte;
    return number;
  }

  std::span<const std::uint8_t> rest() const { return rest_; }

  void Fail() {
    failed_ = true;
    rest_ = {};
  }
  bool failed() const { return failed_; }

 private:
  std::span<const std::uint8_t> rest_;
  bool failed_ = false;
};

}  // namespace korvane
