#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::logic {

/// A unit of time for a read-out, chosen by the size of a span in picoseconds.
struct TimeUnit {
  const char* name;  ///< "ps", "ns", "us", "ms" or "s".
  double divisor;    ///< Picoseconds per unit.
};
/// Below 1000 ps "ps", below 10^6 "ns", below 10^9 "us", below 10^12 "ms", else "s".
TimeUnit UnitOf(double span_ps);

/// One tick of the time axis.
struct TimeTick {
  double time_ps = 0;
  int x = 0;
  /// A multiple of ten steps, labelled with its time; the others with their distance from the last such tick.
  bool major = false;
  std::string label;
};

/// The ticks of the window [start, end] over the pixels [left, right]: a step of 10^k ps with k the nearest whole
/// number to log10(span / 10), labelled in the unit of the step. None for an empty or reversed window.
std::vector<TimeTick> TimeTicks(double start_ps, double end_ps, int left, int right);

/// " 12.50 us": a width or period, in the unit of its own size.
std::string FormatDuration(double ps);
/// " 1.250 MHz": above 10^6 Hz in MHz, above 1000 Hz in KHz, else in Hz.
std::string FormatFrequency(double hz);
/// "12.500000 us": the time of the value cursor, in the unit of its own size.
std::string FormatCursorTime(double ps);
/// "0.125 us" in the unit of `span_ps`, for the texts of an area selection.
std::string FormatSelectionTime(double ps, double span_ps);

/// The value read-out in the display format: 0 base 2 grouped by fours to `channels` digits, 2 decimal, 4 "0x%04x".
std::string FormatValue(std::uint32_t value, int format, int channels);

}  // namespace korvane::logic
