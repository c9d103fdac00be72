#include "plot/axes/ticks.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"
#include "plot/value_format.h"

namespace korvane {
namespace {

constexpr int kTicksPerAbsolute = 10;
// Beyond this a double no longer tells neighbouring ticks apart.
constexpr double kLargestIndex = 1e15;
constexpr int kLargestDecade = 18;

// The decimals from `least` on, up to two more, that show `number` whole.
int DecimalsFor(double number, int least) {
  constexpr int kMoreDecimals = 2;
  int decimals = least;
  const auto whole = [number](int places) {
    const double scaled = number * std::pow(10.0, places);
    return ForgiveRounding(scaled) == std::round(scaled);
  };
  while (decimals < least + kMoreDecimals && !whole(decimals)) ++decimals;
  return decimals;
}

/// `exact` gives a value between ticks the decimals that tell it.
QString TickText(double value, double step, TimeAxisType type, int precision, bool exact = false) {
  // Steps below one unit need decimals, or all ticks would read the same.
  const int decimals = std::max(0, static_cast<int>(std::lround(-std::log10(step))));
  const auto shown = [exact](double number, int least) {
    if (!exact) return FormatFixed(number, least);
    QString text = FormatFixed(number, DecimalsFor(number, least));
    // A value that no decimals tell whole keeps no zeros beyond those of the ticks: 69.254, not 69.2540.
    for (int extra = DecimalsFor(number, least) - least; extra > 0 && text.endsWith('0'); --extra) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text;
  };
  // An end that lies short of the ticks' unit reads in its own, or it would need many decimals: 1 and +100K, not
  // 0.001K and +100K.
  const auto unit_for = [exact, step, value](ScaledUnit (*of)(double)) {
    const ScaledUnit unit = of(step);
    return exact && value != 0 && std::abs(value) < unit.size ? of(value) : unit;
  };
  switch (type) {
    case TimeAxisType::kNumber: return shown(value, std::max(precision, decimals));
    case TimeAxisType::kTime: {
      const ScaledUnit unit = unit_for(TimeUnitFor);
      return shown(value / unit.size, decimals) + ' ' + unit.name;
    }
    case TimeAxisType::kFrequency: {
      const ScaledUnit prefix = unit_for(FrequencyPrefixFor);
      return shown(value / prefix.size, decimals) + prefix.name;
    }
    default: return {};
  }
}

}  // namespace

std::vector<Tick> LinearTicks(const TimeWindow& window, int precision) {
  const double step = window.GetTickStep();
  const double from = window.start / step;
  const double to = window.GetEnd() / step;
  if (!(std::abs(from) < kLargestIndex && std::abs(to) < kLargestIndex)) return {};

  std::vector<Tick> ticks;
  const auto last = static_cast<std::int64_t>(std::floor(ForgiveRounding(to)));
  for (auto index = static_cast<std::int64_t>(std::ceil(ForgiveRounding(from))); index <= last; ++index) {
    Tick tick{static_cast<double>(index) * step, index, {}};
    const double named = tick.is_absolute() ? tick.value : static_cast<double>(index % kTicksPerAbsolute) * step;
    tick.label = TickText(named, step, window.type, precision);
    if (!tick.is_absolute() && named > 0 && !tick.label.isEmpty()) tick.label.prepend('+');
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

QString EndLabel(const TimeWindow& window, double value, int precision) {
  return TickText(value, window.GetTickStep(), window.type, precision, true);
}

QString LogEndLabel(double frequency_hz) {
  return TickText(frequency_hz, std::pow(10.0, std::floor(std::log10(frequency_hz))), TimeAxisType::kFrequency, 0,
                  true);
}

std::vector<Tick> DecadeTicks(const TimeWindow& window) {
  std::vector<Tick> ticks;
  for (int decade = 0; decade <= kLargestDecade && decade <= std::floor(ForgiveRounding(window.GetEnd())); ++decade) {
    const double frequency_hz = std::pow(10.0, decade);
    ticks.push_back(
        {static_cast<double>(decade), decade, TickText(frequency_hz, frequency_hz, TimeAxisType::kFrequency, 0)});
  }
  return ticks;
}

std::vector<QString> DivisionLabels(double start, double per_division, int divisions, bool volts) {
  std::vector<QString> labels;
  for (int i = 0; i <= divisions; ++i) {
    const double value = start + i * per_division;
    labels.push_back(
        FormatValueWithUnitWidth(per_division, value, volts ? PlotUnitType::kVolts : PlotUnitType::kNumber));
  }
  return labels;
}

int LabelStride(double pixels_per_tick, double extent) {
  for (const int stride : {1, 2, 5}) {
    if (stride * pixels_per_tick >= extent) return stride;
  }
  return kTicksPerAbsolute;
}

std::optional<int> GridMarkReach(double pitch, int full_reach) {
  constexpr double kClosestDashes = 4.5;  // In reaches.
  constexpr double kClosestDots = 2;      // In pixels.
  if (pitch >= kClosestDashes * full_reach) return full_reach;
  return pitch >= kClosestDots ? std::optional(0) : std::nullopt;
}

}  // namespace korvane
