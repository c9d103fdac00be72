#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/pipeline/calculation_record.h"
#include "wave/measure/measure_settings.h"

namespace korvane {

struct InterpolationSettings {
  bool enabled = false;
  InterpolationMode mode = InterpolationMode::kSpline;
  int start_count = 3;               ///< "NeichaStartCount": fast frames in a row, up to the first interpolated one.
  std::size_t sample_limit = 40960;  ///< Of an interpolated block.
};

struct CalculationSettings {
  std::uint32_t smoothing_mask = 0;  ///< The sum of the ids of the smoothed channels.
  InterpolationSettings interpolation{};
  std::size_t filter_length_limit = 65536;  ///< Samples around the trigger that pass through a filter.
  MeasureSettings measure{};                ///< For math and rolling records, which the pipeline measures itself.
};

}  // namespace korvane
