#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <string_view>

namespace korvane {

/// Truncates toward zero like a cast, but is defined for every input: it saturates, and NaN gives 0.
template <std::integral T = int>
constexpr T Truncate(double value) {
  using Limits = std::numeric_limits<T>;
  if (value >= static_cast<double>(Limits::max())) return Limits::max();
  if (value <= static_cast<double>(Limits::min())) return Limits::min();
  return value == value ? static_cast<T>(value) : T{0};
}

/// The whole number that a computed value misses by a rounding error only; any other value as it is.
inline double ForgiveRounding(double value) {
  const double nearest = std::round(value);
  return std::abs(value - nearest) <= 1e-9 + 1e-14 * std::abs(value) ? nearest : value;
}

/// Truncates a computed value that may have fallen a hair short of a whole number: 1.001 * 1000 gives 1001, while
/// 0.1234 * 1000 still gives 123.
template <std::integral T = int>
T TruncateTolerant(double value) {
  return Truncate<T>(ForgiveRounding(value));
}

/// `text` without leading and trailing white space.
constexpr std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

/// The finite number that the whole of `text` spells, whatever the locale. Blanks around it and a '+' are allowed.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  text = Trimmed(text);
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  T value{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end) return std::nullopt;
  if constexpr (std::floating_point<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

/// The finite number with which `text` begins, after blanks; 0 when there is none. An integer saturates.
template <typename T>
T LeadingNumber(std::string_view text) {
  text = Trimmed(text);
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  T value{};
  const std::errc error = std::from_chars(text.data(), text.data() + text.size(), value).ec;
  if constexpr (std::floating_point<T>) {
    return std::isfinite(value) ? value : 0;
  } else {
    if (error != std::errc::result_out_of_range) return value;
    return text.starts_with('-') ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  }
}

}  // namespace korvane
