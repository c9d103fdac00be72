#include "wavefile/convert/sample_stretch.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"

namespace korvane {

SampleStretch SamplesInWindow(const ExportWindow& window, double start_ns, std::uint64_t sample_rate,
                              std::uint64_t length) {
  constexpr double kNanosecondsPerSecond = 1e9;
  if (!window || *window == TrackRange{}) return {0, length};
  const auto samples_in = [&](double span_ns) {
    return std::round(static_cast<double>(sample_rate) * span_ns / kNanosecondsPerSecond);
  };
  const double start = samples_in(window->start - start_ns);
  const std::uint64_t first = std::min(Truncate<std::uint64_t>(start), length);
  const std::uint64_t end = Truncate<std::uint64_t>(start + samples_in(window->end - window->start));
  return {first, std::clamp(end, first, length) - first};
}

}  // namespace korvane
