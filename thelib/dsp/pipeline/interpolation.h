#pragma once

#include <span>
#include <vector>

#include "dsp/pipeline/calculation_settings.h"

namespace korvane {

class SbqSourceCenter;

/// The interpolation stage: gives a signal that is fast for its sample rate a smooth curve around the trigger.
class SbqNeichaCalCenter {
 public:
  /// If it interpolates a record, a new search in the interpolated samples sets the header's trigger as found or not.
  void Update(SbqSourceCenter& sources, const InterpolationSettings& settings);

 private:
  void Interpolate(SbqCalMsg& record, const InterpolationSettings& settings);
  void BandLimited(std::span<const double> input, std::span<double> output);
  void Spline(std::span<const double> input, std::span<double> output);

  std::vector<double> stuffed_;
  std::vector<double> curvature_;
  std::vector<double> pivots_;
};

}  // namespace korvane
