#pragma once

#include <array>
#include <cstdint>

#include "wave/trigger.h"

namespace korvane {

/// What the user has set for one channel of a source.
struct ChannelAdjustment {
  bool ac_coupled = false;
  bool invert = false;
  std::int32_t probe_factor = 1;
  double bias = 0;  ///< Volts.
  double zoom = 1;

  bool operator==(const ChannelAdjustment&) const = default;
};

inline constexpr std::array<NamedCode<int>, 4> kProbeFactors{{{1, "X1"}, {10, "X10"}, {100, "X100"}, {1000, "X1000"}}};

inline constexpr std::array<NamedCode<bool>, 2> kCouplings{{{false, "DC"}, {true, "AC"}}};

}  // namespace korvane
