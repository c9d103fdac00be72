#pragma once

#include <cstdint>
#include <optional>

#include "scope/readouts.h"
#include "wave/trigger.h"

namespace korvane {

class ClrMngPlot;

/// The records that an oscilloscope plot shows besides those of its traces. They belong to the view, outlive the plot
/// and are written on the UI thread only. What is missing is not shown.
struct DsoReadouts {
  const TriggerParaInfo* trigger = nullptr;
  const ReadoutSwitches* switches = nullptr;
  const HardFreqInfo* counter = nullptr;
};

/// What the rate labels of an oscilloscope plot show, whatever their look. Each is there as far as it is switched on.
struct RateReadings {
  /// That of the last trace with samples, or 0.
  std::optional<std::uint64_t> sample_rate_hz;
  /// Only from a board that has a counter, and while there are traces.
  std::optional<HardFreqInfo> counter;
};

RateReadings ReadRates(const ClrMngPlot& plot, const DsoReadouts& readouts);

}  // namespace korvane
