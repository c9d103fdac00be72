#include "wave/measure/measure_channel.h"

#include "wave/measure/pulse_edges.h"
#include "wave/measure/top_base.h"

namespace korvane {
namespace {

enum class Extremes { kOfSamples, kOfCycles };

Measurements Measure(const SampleRun& samples, MinMax extent, const MeanLevels& levels,
                     const MeasureConditions& conditions, Extremes extremes, FftWorkInfo& work) {
  const auto [minimum, maximum] = extent;
  Measurements measured{.minimum = minimum, .maximum = maximum, .mean = levels.mean};
  if (!(levels.deviation >= conditions.limits.min_amplitude)) return measured;

  MeasureSoftFrequency(samples, levels, conditions.sample_rate, conditions.limits.min_amplitude, conditions.settings,
                       work, measured);
  const EdgeMarkInfo marks = FindPulseEdges(samples, levels, conditions.settings.sensitivity);
  if (extremes == Extremes::kOfCycles) AverageCycleExtremes(samples, marks, levels, measured);
  MeasurePulseWidths(samples, marks, levels, conditions.sample_rate, measured);
  MeasureTopBase(samples, marks, conditions.range, conditions.limits.level_tolerance, measured);
  return measured;
}

}  // namespace

Measurements MeasureChannel(const SampleRun& samples, const MeasureConditions& conditions, FftWorkInfo& work) {
  const ChannelSummary summary = SummariseChannel(samples);
  return Measure(samples, summary.extremes, summary.levels, conditions, Extremes::kOfCycles, work);
}

Measurements MeasureDoubleTiming(std::span<const double> series, const MeanLevels& levels,
                                 const MeasureConditions& conditions, FftWorkInfo& work) {
  return Measure(series, SampleMinMax(series), levels, conditions, Extremes::kOfSamples, work);
}

}  // namespace korvane
