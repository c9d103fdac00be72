#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

/// A physical socket: the bus, then the port taken at each hub on the way.
struct UsbPort {
  std::uint8_t bus = 0;
  std::vector<std::uint8_t> hops;

  /// The kernel's name for the socket, such as "3-1.4".
  std::string Name() const;

  /// The number that tells two boards of one model apart: unique per socket, and the same in every program and after
  /// every replug. It is the digits of Name() ("3-1.4" is 314), with 9 to 99 written as a 9 and two digits ("1-10" is
  /// 1910). A socket too deep for nine digits gets a ten-digit hash.
  int BoardIndex() const;

  auto operator<=>(const UsbPort&) const = default;
};

}  // namespace korvane
