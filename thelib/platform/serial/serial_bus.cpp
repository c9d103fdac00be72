#include "platform/serial/serial_bus.h"

#include <charconv>

namespace korvane {
namespace {

constexpr std::string_view kFamilies[] = {"ttyS", "ttyACM", "ttyUSB", "ttyAMA", "rfcomm"};
constexpr unsigned kNumbersPerFamily = 100;

}  // namespace

std::optional<int> ComNumberOf(std::string_view device_name) {
  unsigned first = 1;
  for (const std::string_view family : kFamilies) {
    if (device_name.starts_with(family)) {
      const char* end = device_name.data() + device_name.size();
      unsigned minor = 0;
      const auto parsed = std::from_chars(device_name.data() + family.size(), end, minor);
      if (parsed.ec != std::errc() || parsed.ptr != end || minor >= kNumbersPerFamily) return std::nullopt;
      return static_cast<int>(first + minor);
    }
    first += kNumbersPerFamily;
  }
  return std::nullopt;
}

std::optional<SerialPortInfo> SerialBus::Find(int number) {
  for (SerialPortInfo& port : Enumerate()) {
    if (port.number == number) return std::move(port);
  }
  return std::nullopt;
}

}  // namespace korvane
