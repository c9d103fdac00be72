#pragma once

#include <cstdint>

namespace korvane {

/// The unit of a trace's values.
enum class PlotUnitType : std::uint32_t {
  kNumber = 1,
  kVolts = 2,
  kRadians = 8,
  kDegrees = 16,
  kDecibel = 0x10000004,
  kDbV = 0x10000010,
  kDbmV = 0x10000020,
  kDbmW = 0x10000040,
};

constexpr bool IsDecibelUnit(PlotUnitType unit) { return (static_cast<std::uint32_t>(unit) & 0x10000000) != 0; }

/// From the code of a spectrum's magnitude unit; volts for an unknown one.
constexpr PlotUnitType SpectrumRefToUnitType(std::uint32_t amplitude_unit) {
  switch (amplitude_unit) {
    case 2: return PlotUnitType::kDbV;
    case 4: return PlotUnitType::kDbmV;
    case 8: return PlotUnitType::kDbmW;
    default: return PlotUnitType::kVolts;
  }
}

}  // namespace korvane
