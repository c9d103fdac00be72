#pragma once

#include <QString>
#include <cstdint>

#include "axes/plot_unit.h"
#include "axes/time_window.h"

// The fixed forms in which plots print numbers. They do not follow the locale.

namespace korvane {

/// A unit with its size in the base unit.
struct ScaledUnit {
  double size = 1;
  const char* name = "";
};

/// "ns", "us", "ms" or "s", whichever suits a time of that magnitude.
ScaledUnit TimeUnitFor(double time_ns);
/// "", "K" or "M", the largest that the value reaches.
ScaledUnit FrequencyPrefixFor(double frequency_hz);
/// The same for the value as it is printed with `decimals` in the smaller unit: 999.9996 Hz would print "1000.000 Hz"
/// with 3 decimals, so it takes "K". Each printed value then has one form.
ScaledUnit FrequencyPrefixFor(double frequency_hz, int decimals);

/// The bare number. One that rounds to zero has no sign.
QString FormatFixed(double value, int decimals);

/// "1.50 V", "500.00 mV", "3.00 dBV".
QString FormatValueWithUnit(double value, int decimals, PlotUnitType unit);
/// Three decimals and no unit. Volts read as millivolts when `reference` is below 1.
QString FormatValueWithUnitWidth(double reference, double value, PlotUnitType unit);
/// "50 mV/Grid", with `word` after the slash.
QString FormatScalePerDivision(double value, const QString& word, PlotUnitType unit);

inline constexpr int kAxisValueDecimals = 2;
/// "1.50 us", "1.00 MHz". A logarithmic axis' value is given in hertz.
QString FormatAxisValue(double value, TimeAxisType type, int decimals = kAxisValueDecimals);

QString FormatTimeText(double time_ns, int decimals);
inline QString FormatTimeTextAligned(double time_ns) { return FormatTimeText(time_ns, 0); }

/// "1.001 MHz", "1.000 KHz" for 1000 Hz.
QString FormatFrequency(double frequency_hz);
QString FormatFrequencyFromPeriod(double period_ns);
/// Four decimals and padded for tables; stars for 0.
QString FormatFrequencyField(double frequency_hz);

/// "Sample 100 MHz", cut to whole units.
QString FormatSampleRateLabel(std::uint64_t rate_hz);
/// "Freq Counter F = 1.000000 KHz"; "Freq Counter F < 5 Hz" without a count.
QString FormatFreqCounterReadout(bool count_available, double frequency_hz);
/// The two frequencies of an X-Y figure with their ratio between them.
QString FormatFrequencyRatio(double x_frequency_hz, double y_frequency_hz);

}  // namespace korvane
