#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvane {

/// Who finds the trigger point of a frame.
enum class TriggerKind : std::uint32_t { kNone = 0, kBoard = 1, kSoftware = 2 };

enum class TriggerMode : std::uint32_t { kAuto = 0, kNormal = 1, kSingle = 2 };

/// Single bits, so that a source can describe its offer as a mask.
enum class TriggerSource : std::uint32_t { kCh1 = 2, kCh2 = 4 };

/// Single bits too. Only boards that trigger in hardware offer the pulse styles.
enum class TriggerStyle : std::uint32_t {
  kNone = 0,
  kRiseEdge = 1,
  kFallEdge = 2,
  kEdge = 4,
  kPositivePulseLonger = 8,
  kPositivePulseShorter = 16,
  kPositivePulseBetween = 32,
  kNegativePulseLonger = 64,
  kNegativePulseShorter = 128,
  kNegativePulseBetween = 256,
};

/// A code and the text under which the user knows it.
template <typename Code>
struct NamedCode {
  Code code;
  std::string_view name;
};

inline constexpr std::array<NamedCode<TriggerMode>, 3> kTriggerModes{{
    {TriggerMode::kAuto, "Auto"},
    {TriggerMode::kNormal, "Normal"},
    {TriggerMode::kSingle, "Single"},
}};

inline constexpr std::array<NamedCode<TriggerSource>, 2> kTriggerSources{{
    {TriggerSource::kCh1, "CH1"},
    {TriggerSource::kCh2, "CH2"},
}};

inline constexpr std::array<NamedCode<TriggerStyle>, 10> kTriggerStyles{{
    {TriggerStyle::kNone, "None"},
    {TriggerStyle::kRiseEdge, "Rise Edge"},
    {TriggerStyle::kFallEdge, "Fall Edge"},
    {TriggerStyle::kEdge, "Edge"},
    {TriggerStyle::kPositivePulseLonger, "Positive Pulse(>)"},
    {TriggerStyle::kPositivePulseShorter, "Positive Pulse(<)"},
    {TriggerStyle::kPositivePulseBetween, "Positive Pulse(<>)"},
    {TriggerStyle::kNegativePulseLonger, "Negative Pulse(>)"},
    {TriggerStyle::kNegativePulseShorter, "Negative Pulse(<)"},
    {TriggerStyle::kNegativePulseBetween, "Negative Pulse(<>)"},
}};

/// The entries of `table` whose bits all lie in `mask`, in table order. Code 0 is always among them.
template <typename Code, std::size_t N>
std::vector<NamedCode<Code>> OfferedCodes(const std::array<NamedCode<Code>, N>& table, std::uint32_t mask) {
  std::vector<NamedCode<Code>> offered;
  for (const auto& entry : table) {
    if ((static_cast<std::uint32_t>(entry.code) & ~mask) == 0) offered.push_back(entry);
  }
  return offered;
}

/// The trigger settings of a source, and the trigger point of its latest frame.
struct TriggerParaInfo {
  static constexpr std::uint32_t kDefaultFrontPercent = 50;

  TriggerKind kind = TriggerKind::kSoftware;
  TriggerMode mode = TriggerMode::kAuto;
  TriggerSource source = TriggerSource::kCh1;
  TriggerStyle style = TriggerStyle::kRiseEdge;
  double level_volts = 0;
  std::uint32_t front_percent = kDefaultFrontPercent;  ///< Share of the frame before the trigger point.
  double sensitivity_div = 0.4;
  double hysteresis_volts = 0;  ///< Boards derive it from the sensitivity.
  std::uint8_t option_kind = 0;
  std::uint32_t option_value = 10'000'000;
  std::uint32_t pulse_width_up_ns = 1000;
  std::uint32_t pulse_width_down_ns = 500;

  bool found = false;
  std::uint64_t position = 0;  ///< A sample number of the channel; where the search began if nothing was found.

  /// For frames that have no trigger of their own: they count as triggered at their first sample.
  static constexpr TriggerParaInfo FoundAtStart() { return {.found = true}; }

  /// 1 or 2.
  constexpr int source_channel() const { return source == TriggerSource::kCh1 ? 1 : 2; }

  bool operator==(const TriggerParaInfo&) const = default;
};

}  // namespace korvane
