#pragma once

#include <string>
#include <string_view>

// The text of a digit field, such as "-00 001 234.500 0".
namespace korvane::digit_text {

constexpr char kSeparator = ' ';

/// Pads with zeros to `integer_digits` and groups by three on both sides of the point.
std::string FormatValue(double value, int integer_digits, int decimals);

double ParseText(std::string text);

/// How many characters at the start carry no information and are drawn dimmed.
int LeadingCount(std::string_view text);

/// What one unit of the digit at `index` is worth.
double PlaceValue(std::string text, int index);

/// The number of integer digits of `x`; below 1, minus the position of its first significant decimal.
int MagnitudeDigits(double x);

}  // namespace korvane::digit_text
