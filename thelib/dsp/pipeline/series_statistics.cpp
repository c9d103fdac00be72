#include "dsp/pipeline/series_statistics.h"

#include <algorithm>
#include <cmath>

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

namespace {

void SetCycles(SbqDatasStruct& block, double mean, double deviation) {
  block.cycle_mean = mean;
  block.cycle_deviation = deviation;
  block.cycle_rms = std::hypot(block.cycle_mean, block.cycle_deviation);
}

}  // namespace

void CompleteCycles(SbqDatasStruct& block, std::size_t count, double mean) {
  SetCycles(block, mean, MeasureSdev(std::span(block.samples).first(count), mean));
}

void CompleteCycles(SbqDatasStruct& block, double mean, const SeriesSquares& squares) {
  SetCycles(block, mean, squares.Deviation());
}

}  // namespace korvane
