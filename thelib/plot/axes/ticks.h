#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "axes/time_window.h"

// Where the ticks of an axis lie and what they are called.

namespace korvane {

struct Tick {
  double value = 0;        ///< In axis units.
  std::int64_t index = 0;  ///< Counted in steps from the value 0.
  QString label;

  /// Every tenth tick of a linear axis names its value; the others name their distance from such a one.
  bool is_absolute() const { return index % 10 == 0; }
};

/// The multiples of the tick step that lie in the window. `precision` counts for plain numbers only.
std::vector<Tick> LinearTicks(const TimeWindow& window, int precision);

/// What an end of the axis at `value` reads: what a tick there would if it named its value, with up to two decimals
/// more where those tell the value better. An axis that ends at 6.667 ms between ticks of 1 ms reads 6.67 ms.
QString EndLabel(const TimeWindow& window, double value, int precision);

/// What an end of a logarithmic axis at `frequency_hz` reads: as a decade there would, with the decimals that tell it.
/// 997, 1.5K, 20K.
QString LogEndLabel(double frequency_hz);

/// The decades from 1 Hz to the end of a logarithmic window, also those before its start.
std::vector<Tick> DecadeTicks(const TimeWindow& window);

/// The labels of the division lines from the low end of a stepped axis on.
std::vector<QString> DivisionLabels(double start, double per_division, int divisions, bool volts);

/// The smallest of 1, 2, 5 and 10 such that labels of `extent` pixels on every such tick stay apart.
int LabelStride(double pixels_per_tick, double extent);

/// How far grid marks that are `pitch` pixels apart reach to either side. Where they would run into a band they shrink
/// to dots, of reach 0, and where even those would, there are none.
std::optional<int> GridMarkReach(double pitch, int full_reach);

}  // namespace korvane
