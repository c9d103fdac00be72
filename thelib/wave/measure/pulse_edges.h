#pragma once

#include <cstdint>

#include "wave/channel_info.h"
#include "wave/measure/marks.h"
#include "wave/measure/statistics.h"

namespace korvane {

/// The high or the low plateaus of a channel. The last one may have an entry only.
struct Plateaus {
  MarkList entries;   ///< The first sample beyond the threshold.
  MarkList exits;     ///< The last one beyond it before the signal returns to the mean.
  MarkList extremes;  ///< The first peak or trough between the two.

  std::size_t complete() const { return exits.size(); }
};

/// In time order: high plateau 0, low plateau 0, high plateau 1 and so on.
struct EdgeMarkInfo {
  Plateaus high;
  Plateaus low;
  double largest_step = 0;
};

/// Marks the plateaus beyond the thresholds of `levels`. A frame that begins on a high plateau enters it at sample 1.
EdgeMarkInfo FindPulseEdges(const SampleRun& samples, const MeanLevels& levels, double sensitivity);

/// Replaces maximum and minimum by the means of the peaks and the troughs, where there are any.
void AverageCycleExtremes(const SampleRun& samples, const EdgeMarkInfo& marks, const MeanLevels& levels,
                          Measurements& measured);

/// Sets the duties and widths from `measured`'s frequency. The first and last plateau of each side may be cut by the
/// frame and are not used, so a side needs three.
void MeasurePulseWidths(const SampleRun& samples, const EdgeMarkInfo& marks, const MeanLevels& levels,
                        std::uint32_t sample_rate, Measurements& measured);

}  // namespace korvane
