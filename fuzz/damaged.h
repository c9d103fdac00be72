#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

namespace korvane {

/// Changes a few bytes of a sound message, which gets the fuzzer further than bytes without any shape.
inline std::vector<std::uint8_t> Damaged(std::vector<std::uint8_t> bytes, FuzzedDataProvider& input) {
  for (int count = input.ConsumeIntegralInRange(0, 7); count > 0; --count) {
    const auto place = input.ConsumeIntegralInRange<std::size_t>(0, bytes.size() - 1);
    bytes[place] = input.ConsumeIntegral<std::uint8_t>();
  }
  if (input.ConsumeBool()) bytes.resize(input.ConsumeIntegralInRange<std::size_t>(1, bytes.size()));
  return bytes;
}

}  // namespace korvane
