#include "Lumet/plots/value_texts.h"

#include <cmath>

namespace korvane::lumet {
namespace {

QString Fixed(double value, int decimals, const char* unit) { return QString::number(value, 'f', decimals) + unit; }

QString WithPrefix(double hz, int decimals) {
  const double size = std::abs(hz);
  if (size >= 1e6) return Fixed(hz / 1e6, decimals, " MHz");
  if (size >= 1e3) return Fixed(hz / 1e3, decimals, " KHz");
  return Fixed(hz, decimals, " Hz");
}

}  // namespace

QString FormatSampleRate(std::uint64_t hz) {
  if (hz >= 1'000'000) return QString("%1 MHz").arg(hz / 1'000'000);
  if (hz >= 1000) return QString("%1 KHz").arg(hz / 1000);
  return QString("%1 Hz").arg(hz);
}

QString FormatSampleRateShort(std::uint64_t hz) {
  if (hz >= 1'000'000) return QString("%1 M").arg(hz / 1'000'000);
  if (hz >= 1000) return QString("%1 K").arg(hz / 1000);
  return QString("%1 ").arg(hz);
}

QString FormatByteCount(std::uint64_t bytes) {
  if (bytes >= 1'048'576) return QString("%1MB").arg(bytes >> 20);
  if (bytes >= 1'024'000) return QString("%1MB").arg(bytes / 1'024'000);
  if (bytes >= 1024) return QString("%1KB").arg(bytes >> 10);
  if (bytes >= 1000) return QString("%1KB").arg(bytes / 1000);
  return QString("%1B").arg(bytes);
}

QString FormatFrequencyFine(double hz) { return WithPrefix(hz, 6); }

QString FormatFrequency(double hz) { return WithPrefix(hz, 3); }

QString FormatFreqCounterValue(bool valid, double hz) {
  if (!valid || !std::isfinite(hz) || hz < 5) return "F < 5 Hz";
  return WithPrefix(hz, 6);
}

}  // namespace korvane::lumet
