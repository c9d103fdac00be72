#include "platform/usb/usb_port.h"

#include <fmt/format.h>

namespace korvane {
namespace {

constexpr int kEscapeDigit = 9;
constexpr int kLargestEscaped = 99;
constexpr std::size_t kMostDigits = 9;
constexpr std::uint32_t kFirstHashed = 1'000'000'000;

std::string Digits(int number) {
  return number < kEscapeDigit ? std::to_string(number) : fmt::format("{}{:02}", kEscapeDigit, number);
}

// FNV-1a: std::hash may differ between builds, and the index is a key in the user's settings.
std::uint32_t StableHash(const std::string& text) {
  std::uint32_t hash = 2166136261U;
  for (const unsigned char character : text) hash = (hash ^ character) * 16777619U;
  return hash;
}

}  // namespace

std::string UsbPort::Name() const { return fmt::format("{}-{}", bus, fmt::join(hops, ".")); }

int UsbPort::BoardIndex() const {
  std::string digits = Digits(bus);
  bool readable = bus <= kLargestEscaped;
  for (const int hop : hops) {
    digits += Digits(hop);
    readable = readable && hop <= kLargestEscaped;
  }
  if (readable && digits.size() <= kMostDigits) return std::stoi(digits);
  return static_cast<int>(kFirstHashed + StableHash(Name()) % kFirstHashed);
}

}  // namespace korvane
