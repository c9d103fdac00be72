#include "wave/measure/soft_trigger.h"

namespace korvane {
namespace {

// No crossing begins within the last samples of a frame.
constexpr std::size_t kUnsearchedTail = 4;

template <typename Run>
TriggerPoint FindEdge(Run run, TriggerStyle style, std::uint64_t start, double level, double hysteresis) {
  const bool wants_rise = style == TriggerStyle::kRiseEdge || style == TriggerStyle::kEdge;
  const bool wants_fall = style == TriggerStyle::kFallEdge || style == TriggerStyle::kEdge;
  bool rise_armed = false;
  bool fall_armed = false;
  std::uint64_t crossing = start;
  for (std::uint64_t i = start; i + kUnsearchedTail < run.size(); ++i) {
    const double sample = run[i];
    const bool rises = wants_rise && sample <= level && run[i + 1] >= level;
    const bool falls = wants_fall && sample >= level && run[i + 1] <= level;
    if (rises || falls) {
      if (hysteresis == 0) return {true, i};
      crossing = i;
      (rises ? rise_armed : fall_armed) = true;
    } else if ((rise_armed && sample >= level + hysteresis) || (fall_armed && sample <= level - hysteresis)) {
      return {true, crossing};
    }
  }
  return {false, start};
}

}  // namespace

TriggerPoint FindSoftTrigger(const TriggerParaInfo& trigger, const SampleRun& samples, double level,
                             double hysteresis) {
  const std::uint64_t start = std::uint64_t{trigger.front_percent} * samples.size() / 100;
  if (trigger.style == TriggerStyle::kNone) return {true, start};
  return samples.Visit([&](auto run) { return FindEdge(run, trigger.style, start, level, hysteresis); });
}

}  // namespace korvane
