#pragma once

#include <cstddef>

#include "dsp/pipeline/calculation_record.h"
#include "wave/measure/statistics.h"

namespace korvane {

// Each of these completes a block from its samples.

/// RMS, deviation, lower and upper mean, about the mean that the block has.
MeanLevels MeasureSpread(SbqDatasStruct& block);
/// Those figures from a spread already summed.
MeanLevels CompleteSpread(SbqDatasStruct& block, const Spread& spread);

/// Extremes and mean, and then the spread.
void MeasureLevels(SbqDatasStruct& block);

/// The three figures over whole periods of a signal of `frequency_hz`.
void MeasureCycles(SbqDatasStruct& block, double sample_rate, double frequency_hz);

/// How many samples from the first of `count` are whole periods of a signal of `frequency_hz`; 0 without a frequency.
std::size_t CycleCount(std::size_t count, double sample_rate, double frequency_hz);
/// The three figures over the first `count` samples, whole periods, whose SampleMean is `mean`.
void CompleteCycles(SbqDatasStruct& block, std::size_t count, double mean);
/// Those figures from the squares of the whole periods about their mean, summed already.
void CompleteCycles(SbqDatasStruct& block, double mean, const SeriesSquares& squares);

}  // namespace korvane
