#include "Logic/plot/time_texts.h"

#include <fmt/format.h>

#include <cmath>

#include "logicmng/capture/value_text.h"

namespace korvane::logic {
namespace {

constexpr TimeUnit kUnits[] = {{"ps", 1}, {"ns", 1e3}, {"us", 1e6}, {"ms", 1e9}, {"s", 1e12}};
// Ticks beyond these would not fit on any screen; a window so wide is left without them.
constexpr double kMostTicks = 4000;

}  // namespace

TimeUnit UnitOf(double span_ps) {
  const double size = std::abs(span_ps);
  for (int i = 0; i < 4; ++i) {
    if (size < kUnits[i + 1].divisor) return kUnits[i];
  }
  return kUnits[4];
}

std::vector<TimeTick> TimeTicks(double start_ps, double end_ps, int left, int right) {
  std::vector<TimeTick> ticks;
  const double span = end_ps - start_ps;
  if (!(span > 0) || !std::isfinite(span) || right <= left) return ticks;
  // The step's exponent adds one half and truncates toward zero, below zero too: windows from about 0.3 to 10 ps
  // share steps of 1 ps.
  const int k = static_cast<int>(std::trunc(std::log10(span / 10) + 0.5));
  const double step = k >= 0 ? std::pow(10.0, k) : 1 / std::pow(10.0, -k);
  const TimeUnit unit = UnitOf(step);
  const double first = std::ceil(start_ps / step);
  if (span / step > kMostTicks || !std::isfinite(first)) return ticks;
  for (double n = first; n * step <= end_ps; ++n) {
    // ceil gives -0 for a window that starts less than a step before zero; its tick reads "0".
    const double t = n == 0 ? 0.0 : n * step;
    TimeTick tick{.time_ps = t, .x = static_cast<int>((t - start_ps) * (right - left) / span + left)};
    const double tens = std::fmod(n, 10.0);
    tick.major = tens == 0;
    tick.label = tick.major ? fmt::format("{:.0f} {}", t / unit.divisor, unit.name)
                            : fmt::format("+{:.0f} {}", std::abs(tens) * step / unit.divisor, unit.name);
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

std::string FormatDuration(double ps) {
  const TimeUnit unit = UnitOf(ps);
  return fmt::format(" {:.2f} {}", ps / unit.divisor, unit.name);
}

std::string FormatFrequency(double hz) {
  if (hz > 1e6) return fmt::format(" {:.3f} MHz", hz / 1e6);
  if (hz > 1e3) return fmt::format(" {:.3f} KHz", hz / 1e3);
  return fmt::format(" {:.3f} Hz", hz);
}

std::string FormatCursorTime(double ps) {
  const TimeUnit unit = UnitOf(ps);
  return fmt::format("{:.6f} {}", ps / unit.divisor, unit.name);
}

std::string FormatSelectionTime(double ps, double span_ps) {
  const TimeUnit unit = UnitOf(span_ps);
  return fmt::format("{:.3f} {}", ps / unit.divisor, unit.name);
}

std::string FormatValue(std::uint32_t value, int format, int channels) {
  switch (format) {
    case 0: return FormatBinaryGrouped(BinaryDigits(value), static_cast<std::size_t>(channels));
    case 2: return fmt::format("{}", value);
    default: return fmt::format("0x{:04x}", value);
  }
}

}  // namespace korvane::logic
