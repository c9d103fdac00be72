#include "device/board/board_options.h"

#include <charconv>
#include <optional>

#include "device/board/protocol/identification.h"

namespace korvane {
namespace {

using Pattern = decltype(IdentifyKey::pattern);

std::optional<Pattern> ParsePattern(std::string_view digits) {
  Pattern pattern{};
  if (digits.size() != 2 * pattern.size()) return std::nullopt;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char* const first = digits.data() + 2 * i;
    if (std::from_chars(first, first + 2, pattern[i], 16).ptr != first + 2) return std::nullopt;
  }
  return pattern;
}

}  // namespace

IdentifyKey LoadIdentifyKey(const Settings& settings) {
  IdentifyKey key;
  key.pattern = ParsePattern(settings.GetText("Identify_Pattern")).value_or(key.pattern);
  const auto substitute = static_cast<std::uint8_t>(settings.GetInt("Identify_Substitute", key.substitute, 0, 255));
  if (!BeginsSerialCommand(substitute)) key.substitute = substitute;
  return key;
}

}  // namespace korvane
