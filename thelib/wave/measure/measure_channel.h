#pragma once

#include <cstdint>

#include "wave/channel_info.h"
#include "wave/measure/frequency.h"
#include "wave/measure/measure_settings.h"
#include "wave/measure/statistics.h"

namespace korvane {

/// All that a measurement needs to know besides the samples.
struct MeasureConditions {
  std::uint32_t sample_rate = 0;
  MinMax range{};  ///< What the channel can deliver, in the unit of the samples.
  AmplitudeLimits limits{};
  MeasureSettings settings{};
};

/// Measures one channel of a frame. Minimum and maximum are averages over the cycles, where there are cycles.
Measurements MeasureChannel(const SampleRun& samples, const MeasureConditions& conditions, FftWorkInfo& work);

/// Measures a series whose `levels` are known already. Minimum and maximum are its true extremes.
Measurements MeasureDoubleTiming(std::span<const double> series, const MeanLevels& levels,
                                 const MeasureConditions& conditions, FftWorkInfo& work);

}  // namespace korvane
