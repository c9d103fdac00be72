#pragma once

#include <cstddef>
#include <span>

namespace korvane {

// Statistics of series of doubles. An empty series gives zeros.

struct MinMax {
  double minimum = 0;
  double maximum = 0;
};

/// The means of the samples strictly below and strictly above a level; not a number for a side without samples.
struct SplitLevels {
  double low = 0;
  double high = 0;
};

MinMax SampleMinMax(std::span<const double> samples);
double SampleMean(std::span<const double> samples);
double SampleRms(std::span<const double> samples);
/// The population standard deviation about `mean`.
double MeasureSdev(std::span<const double> samples, double mean);
SplitLevels SplitMeanLevels(std::span<const double> samples, double mean);

/// Multiplies in place.
void ScaleSamples(std::span<double> samples, double factor);

}  // namespace korvane
