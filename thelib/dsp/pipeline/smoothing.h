#pragma once

#include <cstdint>

#include "dsp/pipeline/calculation_record.h"

namespace korvane {

/// The smoothing stage: a recursive three-point average, which leaves the record's statistics as they were measured.
struct SbqPingjunCalCenter {
  /// Math is smoothed if its first operand's channel is in the mask.
  static void Update(SbqCalMsg& record, std::uint32_t channel_mask);
  /// Whether Update changes the record's samples.
  static bool Smooths(const SbqCalMsg& record, std::uint32_t channel_mask);
};

}  // namespace korvane
