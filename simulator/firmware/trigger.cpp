#include "simulator/firmware/trigger.h"

#include <cmath>
#include <limits>

namespace korvane::simulator {
namespace {

constexpr double kEndless = std::numeric_limits<double>::infinity();
constexpr int kRising = 1;
constexpr int kFalling = -1;

enum Style : std::uint32_t {
  kRiseEdge = 1,
  kFallEdge = 2,
  kEitherEdge = 4,
  kHighLonger = 8,
  kHighShorter = 16,
  kHighBetween = 32,
  kLowLonger = 64,
  kLowShorter = 128,
  kLowBetween = 256,
};

// Every style is a crossing in one direction that ends a stay of some length on the other side.
struct Crossing {
  int direction = kRising;
  double shortest_stay_ns = 0;
  double longest_stay_ns = kEndless;
};

// Periods from `phase` to the next such crossing, or infinity.
double PeriodsUntil(const Crossing& crossing, const Waveform& waveform, const TriggerState& trigger, double phase) {
  const auto points = waveform.points();
  const std::size_t count = points.size() - 1;
  const double level = trigger.level_mv / 1000.0;
  const double hysteresis = std::abs(trigger.hysteresis_mv / 1000.0);
  const double period_ns = 1e9 / waveform.signal().frequency_hz;

  double nearest = kEndless;
  double stay_began = -kEndless;
  bool armed = false;
  // The first round only learns the state with which a period begins.
  for (std::size_t i = 0; i < 2 * count; ++i) {
    const double before = crossing.direction * (points[i % count] - level);
    const double after = crossing.direction * (points[i % count + 1] - level);
    armed = armed || before < -hysteresis;
    if ((before < 0) == (after < 0)) continue;

    const double at = (static_cast<double>(i) + before / (before - after)) / static_cast<double>(count);
    if (after < 0) {
      stay_began = at;
      continue;
    }
    const double stay_ns = (at - stay_began) * period_ns;
    if (i >= count && armed && stay_ns > crossing.shortest_stay_ns && stay_ns <= crossing.longest_stay_ns) {
      nearest = std::min(nearest, at - phase - std::floor(at - phase));
    }
    armed = false;
  }
  return nearest;
}

}  // namespace

std::optional<double> NextTrigger(const Waveform& waveform, const TriggerState& trigger, double earliest) {
  const double frequency_hz = waveform.signal().frequency_hz;
  if (frequency_hz <= 0) return std::nullopt;

  const auto until = [&](const Crossing& crossing) {
    return PeriodsUntil(crossing, waveform, trigger, waveform.PhaseAt(earliest));
  };
  const double down = trigger.down_width_ns;
  const double up = trigger.up_width_ns;
  double periods = 0;
  switch (trigger.style) {
    case kRiseEdge: periods = until({kRising}); break;
    case kFallEdge: periods = until({kFalling}); break;
    case kEitherEdge: periods = std::min(until({kRising}), until({kFalling})); break;
    case kHighLonger: periods = until({kFalling, down}); break;
    case kHighShorter: periods = until({kFalling, 0, up}); break;
    case kHighBetween: periods = until({kFalling, down, up}); break;
    case kLowLonger: periods = until({kRising, down}); break;
    case kLowShorter: periods = until({kRising, 0, up}); break;
    case kLowBetween: periods = until({kRising, down, up}); break;
    default: break;  // Without a style any moment will do.
  }
  if (periods == kEndless) return std::nullopt;
  return earliest + periods / frequency_hz;
}

}  // namespace korvane::simulator
