#pragma once

#include "wave/measure/pulse_edges.h"

namespace korvane {

/// Sets top and base: the settled levels of the high and the low plateaus, from their runs of samples that stay within
/// `tolerance`. A side whose extreme in `measured` lies at the end of `range` is clipped and stays invalid.
void MeasureTopBase(const SampleRun& samples, const EdgeMarkInfo& marks, const MinMax& range, double tolerance,
                    Measurements& measured);

}  // namespace korvane
