#pragma once

#include "dsp/pipeline/calculation_record.h"
#include "wave/measure/statistics.h"

namespace korvane {

// Each of these completes a block from its samples.

/// RMS, deviation, lower and upper mean, about the mean that the block has.
MeanLevels MeasureSpread(SbqDatasStruct& block);

/// Extremes and mean, and then the spread.
void MeasureLevels(SbqDatasStruct& block);

/// The three figures over whole periods of a signal of `frequency_hz`.
void MeasureCycles(SbqDatasStruct& block, double sample_rate, double frequency_hz);

}  // namespace korvane
