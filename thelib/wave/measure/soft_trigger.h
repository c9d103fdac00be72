#pragma once

#include <cstdint>

#include "wave/measure/sample_run.h"
#include "wave/trigger.h"

namespace korvane {

struct TriggerPoint {
  bool found = false;
  std::uint64_t position = 0;  ///< The sample before the crossing; where the search began if nothing was found.

  bool operator==(const TriggerPoint&) const = default;
};

/// Searches from the front percent on for the first crossing of `level` that `trigger`'s style asks for and that goes
/// on for `hysteresis`. Both are in the unit of the samples. The pulse styles find nothing.
TriggerPoint FindSoftTrigger(const TriggerParaInfo& trigger, const SampleRun& samples, double level, double hysteresis);

}  // namespace korvane
