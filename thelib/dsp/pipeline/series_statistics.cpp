#include "dsp/pipeline/series_statistics.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/numbers.h"

namespace korvane {

MeanLevels MeasureSpread(SbqDatasStruct& block) {
  return CompleteSpread(block, SplitMeanLevelsAndRms(block.samples, block.mean));
}

MeanLevels CompleteSpread(SbqDatasStruct& block, const Spread& spread) {
  block.rms = spread.rms;
  block.deviation = spread.levels.deviation;
  block.lower_mean = spread.levels.low;
  block.upper_mean = spread.levels.high;
  return spread.levels;
}

void MeasureLevels(SbqDatasStruct& block) {
  const MinMax extremes = SampleMinMax(block.samples);
  block.minimum = extremes.minimum;
  block.maximum = extremes.maximum;
  block.mean = SampleMean(block.samples);
  MeasureSpread(block);
}

std::size_t CycleCount(std::size_t count, double sample_rate, double frequency_hz) {
  if (!(frequency_hz > 0 && sample_rate > 0)) return 0;
  const double period = sample_rate / frequency_hz;
  const auto periods = TruncateTolerant<std::size_t>(static_cast<double>(count) / period);
  return std::min(TruncateTolerant<std::size_t>(static_cast<double>(periods) * period), count);
}

void MeasureCycles(SbqDatasStruct& block, double sample_rate, double frequency_hz) {
  const std::size_t count = CycleCount(block.samples.size(), sample_rate, frequency_hz);
  CompleteCycles(block, count, SampleMean(std::span(block.samples).first(count)));
}

void CompleteCycles(SbqDatasStruct& block, std::size_t count, double mean) {
  block.cycle_mean = mean;
  block.cycle_deviation = MeasureSdev(std::span(block.samples).first(count), mean);
  block.cycle_rms = std::hypot(block.cycle_mean, block.cycle_deviation);
}

void CompleteCycles(SbqDatasStruct& first, std::size_t first_count, double first_mean, SbqDatasStruct& second,
                    std::size_t second_count, double second_mean) {
  first.cycle_mean = first_mean;
  second.cycle_mean = second_mean;
  std::tie(first.cycle_deviation, second.cycle_deviation) =
      MeasureSdevs(std::span(first.samples).first(first_count), first_mean,
                   std::span(second.samples).first(second_count), second_mean);
  first.cycle_rms = std::hypot(first.cycle_mean, first.cycle_deviation);
  second.cycle_rms = std::hypot(second.cycle_mean, second.cycle_deviation);
}

}  // namespace korvane
