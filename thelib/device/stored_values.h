#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/numbers.h"
#include "platform/settings.h"
#include "wave/trigger.h"

// How the oscilloscope keeps values in its settings.

namespace korvane {

/// While it is off, nothing of a board is saved or restored but its calibration.
inline constexpr std::string_view kSettingMemoryName = "Setting_Memory";
inline bool IsSettingMemoryOn(const Settings& settings) { return settings.GetInt(kSettingMemoryName, 1) != 0; }

// What the user may choose; stored values are held to the same limits.
inline constexpr double kLowestSensitivity = 0.1;
inline constexpr double kHighestSensitivity = 0.9;
inline constexpr int kHighestStartCount = 10;
/// A channel's bias calibration, either way, in volts.
inline constexpr double kHighestBiasVolts = 5.0;
/// The share of a frame before its trigger point.
inline constexpr std::uint32_t kLowestFrontPercent = 1;
inline constexpr std::uint32_t kHighestFrontPercent = 99;

inline constexpr double kThousandths = 1e3;
inline constexpr double kMillionths = 1e6;

/// Stores a number as a whole count of 1 / `scale`, truncated.
inline void WriteScaled(Settings& settings, std::string_view name, double value, double scale) {
  settings.SetInt(name, TruncateTolerant(value * scale));
}

inline double ReadScaled(const Settings& settings, std::string_view name, double fallback, double scale) {
  return settings.GetInt(name, TruncateTolerant(fallback * scale)) / scale;
}

/// `fallback` unless the stored number lies within [low, high].
inline double ReadScaled(const Settings& settings, std::string_view name, double fallback, double scale, double low,
                         double high) {
  const double stored = ReadScaled(settings, name, fallback, scale);
  return low <= stored && stored <= high ? stored : fallback;
}

inline std::uint32_t ReadUnsigned(const Settings& settings, std::string_view name, std::uint32_t fallback,
                                  std::uint32_t max = std::numeric_limits<std::uint32_t>::max(),
                                  std::uint32_t min = 0) {
  return static_cast<std::uint32_t>(settings.GetInt64(name, fallback, min, max));
}

template <typename Code>
void WriteCode(Settings& settings, std::string_view name, Code code) {
  settings.SetInt(name, static_cast<std::int64_t>(code));
}

/// `fallback` unless the stored number is one of the table's codes.
template <typename Code, typename Table>
Code ReadCode(const Settings& settings, std::string_view name, Code fallback, const Table& table) {
  const auto stored = static_cast<Code>(settings.GetInt(name, static_cast<int>(fallback)));
  return std::ranges::count(table, stored, &NamedCode<Code>::code) > 0 ? stored : fallback;
}

}  // namespace korvane
