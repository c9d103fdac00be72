#include "wave/measure/pulse_edges.h"

#include <optional>

#include "wave/measure/sample_scan.h"

namespace korvane {
namespace {

constexpr double kNsPerSecond = 1e9;

// A signal that covers this share of its swing in one sample has edges of its own; any other is timed at its mean.
constexpr double kSharpEdgeShare = 0.5;

// Multiplied by its side, a low plateau looks like a high one.
constexpr double kHighSide = 1;
constexpr double kLowSide = -1;

template <typename Run>
std::size_t FindExtreme(Run run, double side, std::size_t entry, std::size_t exit) {
  std::size_t position = entry;
  double extreme = side * run[entry];
  for (std::size_t i = entry + 1; i <= exit; ++i) {
    if (side * run[i] > extreme) {
      extreme = side * run[i];
      position = i;
    }
  }
  return position;
}

/// Walks once through a channel, looking at every sample for one thing only.
template <typename Run>
class PlateauWalk {
 public:
  PlateauWalk(Run run, double mean) : run_(run), mean_(mean) {}

  /// Moves past the next sample at or beyond `level`; false at the end of the channel.
  bool Reach(double side, double level) {
    if constexpr (kIsShortWholeRun<Run>) {
      const WholeReach reach = side == kHighSide ? WholeReach::AtOrAbove(level) : WholeReach::AtOrBelow(level);
      next_ = FirstSampleReaching(run_, next_, reach);
      if (next_ == run_.size()) return false;
      ++next_;
      return true;
    }
    while (next_ < run_.size()) {
      if (side * run_[next_++] >= side * level) return true;
    }
    return false;
  }

  /// Marks the next plateau of that side; false when the channel or the list ends.
  bool Mark(double side, double threshold, Plateaus& plateaus) {
    if (!Reach(side, threshold)) return false;
    const std::size_t entry = next_ - 1;
    plateaus.entries.push_back(entry);
    if (plateaus.entries.full() || !Reach(-side, mean_)) return false;

    std::size_t exit = next_ - 1;
    while (!(side * run_[exit] >= side * threshold)) --exit;
    plateaus.exits.push_back(exit);
    plateaus.extremes.push_back(FindExtreme(run_, side, entry, exit));
    return true;
  }

 private:
  Run run_;
  double mean_;
  std::size_t next_ = 0;
};

/// One plateau, and the plateaus of the other side around it.
struct Pulse {
  std::size_t previous_exit;
  std::size_t entry;
  std::size_t exit;
  std::size_t next_entry;
};

/// The number of samples from the leading to the trailing edge. `is_edge(inner, outer)` judges two neighbours.
template <typename IsEdge>
std::optional<std::size_t> WidthOf(const Pulse& pulse, IsEdge is_edge) {
  std::size_t first = pulse.entry;
  while (first > pulse.previous_exit && !is_edge(first, first - 1)) --first;
  std::size_t last = pulse.exit;
  while (last < pulse.next_entry && !is_edge(last, last + 1)) ++last;
  if (first <= pulse.previous_exit || last >= pulse.next_entry) return std::nullopt;
  return last - first + 1;
}

template <typename Run>
double AverageWidth(Run run, double side, const EdgeMarkInfo& marks, const MeanLevels& levels) {
  const bool sharp = kSharpEdgeShare * (levels.high - levels.low) <= marks.largest_step;
  const auto is_edge = [&](std::size_t inner, std::size_t outer) {
    return sharp ? side * (run[inner] - run[outer]) >= marks.largest_step / 2 : side * run[outer] <= side * levels.mean;
  };

  const Plateaus& own = side == kHighSide ? marks.high : marks.low;
  const Plateaus& other = side == kHighSide ? marks.low : marks.high;
  MarkList widths;
  for (std::size_t j = 1; j + 1 < own.complete(); ++j) {
    const std::size_t previous = side == kHighSide ? j - 1 : j;
    const Pulse pulse{other.exits[previous], own.entries[j], own.exits[j], other.entries[previous + 1]};
    if (const auto width = WidthOf(pulse, is_edge)) widths.push_back(*width);
  }
  return RobustPeriodAverage(widths);
}

}  // namespace

EdgeMarkInfo FindPulseEdges(const SampleRun& samples, const MeanLevels& levels, double sensitivity) {
  EdgeMarkInfo marks;
  samples.Visit([&](auto run) {
    PlateauWalk walk(run, levels.mean);
    bool more = walk.Reach(kHighSide, levels.mean);
    while (more) {
      more = walk.Mark(kHighSide, levels.high_threshold(sensitivity), marks.high) &&
             walk.Mark(kLowSide, levels.low_threshold(sensitivity), marks.low);
    }
  });
  marks.largest_step = LargestStep(samples);
  return marks;
}

void AverageCycleExtremes(const SampleRun& samples, const EdgeMarkInfo& marks, const MeanLevels& levels,
                          Measurements& measured) {
  const auto at = [&](std::size_t index) { return samples.Visit([index](auto run) { return run[index]; }); };
  const auto average = [&](std::span<const std::size_t> positions, double& result) {
    if (positions.empty()) return;
    double sum = 0;
    for (const std::size_t position : positions) sum += at(position);
    result = sum / static_cast<double>(positions.size());
  };
  // A frame that begins on a sinking plateau has missed its peak. Where noise hides the sinking, the rest of the
  // plateau gives itself away by staying below the high level.
  const Plateaus& high = marks.high;
  const bool first_is_cut = high.complete() > 0 && ((high.entries[0] == 1 && at(0) > at(high.exits[0])) ||
                                                    (at(0) > levels.mean && at(high.extremes[0]) < levels.high));
  average(std::span(high.extremes).subspan(first_is_cut ? 1 : 0), measured.maximum);
  average(marks.low.extremes, measured.minimum);
}

void MeasurePulseWidths(const SampleRun& samples, const EdgeMarkInfo& marks, const MeanLevels& levels,
                        std::uint32_t sample_rate, Measurements& measured) {
  const auto measure = [&](double side, MeasureValue& duty, MeasureValue& width_ns) {
    duty = width_ns = {};
    if (measured.frequency_hz == 0) return;
    const double width = samples.Visit([&](auto run) { return AverageWidth(run, side, marks, levels); });
    if (width == 0) return;
    duty = {true, 100 * width / (sample_rate / measured.frequency_hz)};
    width_ns = {true, width * kNsPerSecond / sample_rate};
  };
  measure(kHighSide, measured.positive_duty, measured.positive_width_ns);
  measure(kLowSide, measured.negative_duty, measured.negative_width_ns);
}

}  // namespace korvane
