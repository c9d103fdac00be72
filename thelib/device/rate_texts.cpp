#include "device/rate_texts.h"

#include <fmt/format.h>

#include "platform/numbers.h"

namespace korvane {
namespace {

constexpr int kKilo = 1000;
constexpr int kMega = 1'000'000;

}  // namespace

std::string FormatKiloMega(std::int64_t value) {
  if (value >= kMega) return fmt::format("{}M", value / kMega);
  if (value >= kKilo) return fmt::format("{}K", value / kKilo);
  return fmt::to_string(value);
}

int ParseKiloMega(std::string_view text) {
  const double factor = text.ends_with('M') ? kMega : text.ends_with('K') ? kKilo : 1;
  return Truncate(LeadingNumber<int>(text) * factor);
}

}  // namespace korvane
