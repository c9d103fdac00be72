#include "scopeui/plots/dso_readouts.h"

#include "plot/base/clr_mng_plot.h"

namespace korvane {

RateReadings ReadRates(const ClrMngPlot& plot, const DsoReadouts& readouts) {
  RateReadings readings;
  if (!readouts.switches) return readings;
  if (readouts.switches->sample_rate) {
    std::uint64_t rate_hz = 0;
    for (const auto& axis : plot.axes()) {
      const auto& rate = axis->trace().readouts.sample_rate_hz;
      if (const std::optional<std::uint64_t> shown = rate ? rate() : std::nullopt) rate_hz = *shown;
    }
    readings.sample_rate_hz = rate_hz;
  }
  const HardFreqInfo* counter = readouts.counter;
  if (readouts.switches->hard_freq && counter && counter->valid && plot.HasTracks()) readings.counter = *counter;
  return readings;
}

}  // namespace korvane
