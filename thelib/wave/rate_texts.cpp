#include "wave/rate_texts.h"

#include <fmt/format.h>

#include <algorithm>

namespace korvane {
namespace {

constexpr std::int64_t kKilo = 1000;
constexpr std::int64_t kMega = 1'000'000;

}  // namespace

std::string FormatKiloMega(std::int64_t value, int decimals) {
  decimals = std::max(decimals, 0);
  const auto format = [&](std::int64_t unit, char prefix) {
    if (decimals == 0) return fmt::format("{}{}", value / unit, prefix);
    return fmt::format("{:.{}f}{}", static_cast<double>(value) / static_cast<double>(unit), decimals, prefix);
  };
  if (value >= kMega) return format(kMega, 'M');
  if (value >= kKilo) return format(kKilo, 'K');
  return fmt::to_string(value);
}

std::string FormatSampleLength(std::uint64_t samples) { return fmt::format("{}M", samples / kSamplesPerM); }

}  // namespace korvane
