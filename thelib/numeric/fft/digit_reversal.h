#pragma once

#include <bit>
#include <cstddef>
#include <span>
#include <utility>

namespace korvane {

constexpr bool IsPowerOfFour(std::size_t n) { return std::has_single_bit(n) && std::countr_zero(n) % 2 == 0; }

/// `index` with its digits to the base kRadix in reverse order; `count`, a power of kRadix, fixes how many it has.
template <std::size_t kRadix>
constexpr std::size_t ReverseDigits(std::size_t index, std::size_t count) {
  std::size_t reversed = 0;
  for (; count > 1; count /= kRadix, index /= kRadix) reversed = reversed * kRadix + index % kRadix;
  return reversed;
}

/// Moves every value to its digit-reversed index.
template <std::size_t kRadix>
void ReverseDigitOrder(std::span<double> values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (const std::size_t j = ReverseDigits<kRadix>(i, values.size()); i < j) std::swap(values[i], values[j]);
  }
}

}  // namespace korvane
