#include "panes/controls/digit_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"

namespace korvane::digit_text {
namespace {

constexpr std::size_t kGroupSize = 3;

}  // namespace

std::string FormatValue(double value, int integer_digits, int decimals) {
  // Rounded as a whole, so that a carry out of the decimals reaches the integer part.
  const std::string plain = fmt::format("{:.{}f}", std::abs(value), decimals);
  const std::size_t point = std::min(plain.find('.'), plain.size());
  const bool negative = value < 0 && plain.find_first_of("123456789") != std::string::npos;  // no "-0.00"
  const std::string integer =
      fmt::format("{}{:0>{}}", negative ? "-" : "", plain.substr(0, point), std::max(integer_digits, 1));

  std::string text;
  for (std::size_t i = 0; i < integer.size(); ++i) {
    if (i > 0 && (integer.size() - i) % kGroupSize == 0) text += kSeparator;
    text += integer[i];
  }
  for (std::size_t i = point; i < plain.size(); ++i) {
    text += plain[i];
    if (i > point && (i - point) % kGroupSize == 0 && i + 1 < plain.size()) text += kSeparator;
  }
  return text;
}

double ParseText(std::string text) {
  std::erase(text, kSeparator);
  return LeadingNumber<double>(text);
}

int LeadingCount(std::string_view text) {
  return static_cast<int>(std::min(text.find_first_not_of("-0 "), text.size()));
}

double PlaceValue(std::string text, int index) {
  std::ranges::replace_if(
      text, [](char c) { return c != '.' && c != kSeparator; }, '0');
  text[static_cast<std::size_t>(index)] = '1';
  return ParseText(text);
}

int MagnitudeDigits(double x) {
  if (x >= 1) return static_cast<int>(fmt::formatted_size("{:.0f}", x));
  return 1 - static_cast<int>(fmt::format("{:.20f}", x).find_first_of("123456789"));
}

}  // namespace korvane::digit_text
