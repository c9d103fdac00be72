#include "dsp/pipeline/series_statistics.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"

namespace korvane {

MeanLevels MeasureSpread(SbqDatasStruct& block) {
  const auto [levels, rms] = SplitMeanLevelsAndRms(block.samples, block.mean);
  block.rms = rms;
  block.deviation = levels.deviation;
  block.lower_mean = levels.low;
  block.upper_mean = levels.high;
  return levels;
}

void MeasureLevels(SbqDatasStruct& block) {
  const MinMax extremes = SampleMinMax(block.samples);
  block.minimum = extremes.minimum;
  block.maximum = extremes.maximum;
  block.mean = SampleMean(block.samples);
  MeasureSpread(block);
}

void MeasureCycles(SbqDatasStruct& block, double sample_rate, double frequency_hz) {
  std::span<const double> cycles;
  if (frequency_hz > 0 && sample_rate > 0) {
    const double period = sample_rate / frequency_hz;
    const auto periods = TruncateTolerant<std::size_t>(static_cast<double>(block.samples.size()) / period);
    const auto count = TruncateTolerant<std::size_t>(static_cast<double>(periods) * period);
    cycles = std::span(block.samples).first(std::min(count, block.samples.size()));
  }
  block.cycle_mean = SampleMean(cycles);
  block.cycle_deviation = MeasureSdev(cycles, block.cycle_mean);
  block.cycle_rms = std::hypot(block.cycle_mean, block.cycle_deviation);
}

}  // namespace korvane
