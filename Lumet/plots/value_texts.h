#pragma once

#include <QString>
#include <cstdint>

// The read-outs of the knob edition's plots. Thresholds are inclusive lower bounds, and divisions are whole.

namespace korvane::lumet {

/// "2 MHz", "999 KHz", "50 Hz".
QString FormatSampleRate(std::uint64_t hz);
/// "2 M", "999 K", "50 ".
QString FormatSampleRateShort(std::uint64_t hz);
/// "1MB" from 1,024,000 bytes on, "1KB" from 1000 bytes on.
QString FormatByteCount(std::uint64_t bytes);
/// Six decimals of MHz, KHz or Hz, by the size of the value.
QString FormatFrequencyFine(double hz);
/// Three decimals.
QString FormatFrequency(double hz);
/// "F < 5 Hz" while there is no valid count of at least 5 Hz.
QString FormatFreqCounterValue(bool valid, double hz);

}  // namespace korvane::lumet
