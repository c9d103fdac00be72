#include "wave/measure/top_base.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

namespace korvane {
namespace {

// A run counts as flat when it has more than five samples and a tenth of its plateau.
constexpr double kShortestFlatRun = 6;
constexpr double kFlatRunShare = 0.1;

/// Samples pooled into one level; pooling pools weighs each by its number of samples.
struct Level {
  double sum = 0;
  double count = 0;

  void AddWeightedAverage(const Level& other) {
    sum += other.sum;
    count += other.count;
  }
  double average() const { return sum / count; }
};

/// The flat runs of one plateau, between its entry and exit marks.
template <typename Run>
class PlateauRuns {
 public:
  PlateauRuns(Run run, std::size_t entry, std::size_t exit, std::size_t extreme, double tolerance)
      : run_(run),
        tolerance_(tolerance),
        shortest_(std::max(kShortestFlatRun, kFlatRunShare * static_cast<double>(exit - entry))),
        peak_run_{run[extreme], 1} {
    const auto peak = static_cast<std::ptrdiff_t>(extreme);
    WalkOutward(peak, static_cast<std::ptrdiff_t>(entry), -1);
    WalkOutward(peak, static_cast<std::ptrdiff_t>(exit), +1);
    Offer(peak_run_);
  }

  /// The flat runs together, if they agree with each other.
  Level settled() const { return highest_ - lowest_ <= 2 * tolerance_ ? flat_ : Level{}; }
  /// The run around the peak, if it is too short to count as flat.
  Level short_peak_run() const { return peak_run_.count < shortest_ ? peak_run_ : Level{}; }

 private:
  double At(std::ptrdiff_t index) const { return run_[static_cast<std::size_t>(index)]; }

  /// Moves `index` on past the samples that follow it within `tolerance`, short of `end`, and returns those.
  Level Follow(std::ptrdiff_t& index, std::ptrdiff_t end, std::ptrdiff_t step, double tolerance) const {
    const double reference = At(index);
    Level run;
    for (index += step; index != end && std::abs(reference - At(index)) <= tolerance; index += step) {
      run.AddWeightedAverage({At(index), 1});
    }
    return run;
  }

  /// The sample that ends a run is the reference of the next.
  void WalkOutward(std::ptrdiff_t index, std::ptrdiff_t mark, std::ptrdiff_t step) {
    if (index == mark) return;
    peak_run_.AddWeightedAverage(Follow(index, mark, step, tolerance_));
    if (!MayHoldFlatRun(std::min(index, mark), std::max(index, mark))) return;
    while (index != mark) Offer(Follow(index, mark, step, tolerance_));
  }

  /// A flat run covers a whole block of half its length. Noise gives a block away within a few samples, which spares
  /// the walk over the countless short runs of a noisy plateau.
  bool MayHoldFlatRun(std::ptrdiff_t begin, std::ptrdiff_t end) const {
    const auto block = static_cast<std::ptrdiff_t>(shortest_ / 2);
    for (; begin + block <= end; begin += block) {
      std::ptrdiff_t index = begin;
      Follow(index, begin + block, +1, 2 * tolerance_);
      if (index == begin + block) return true;
    }
    return false;
  }

  void Offer(const Level& run) {
    if (run.count < shortest_) return;
    const double level = std::is_integral_v<typename Run::Sample> ? std::trunc(run.average()) : run.average();
    lowest_ = std::min(lowest_, level);
    highest_ = std::max(highest_, level);
    flat_.AddWeightedAverage(run);
  }

  Run run_;
  double tolerance_;
  double shortest_;
  Level peak_run_;
  Level flat_;
  double lowest_ = std::numeric_limits<double>::infinity();
  double highest_ = -std::numeric_limits<double>::infinity();
};

MeasureValue SettledLevel(const SampleRun& samples, const Plateaus& plateaus, double tolerance) {
  Level settled;
  Level fallback;
  samples.Visit([&](auto run) {
    for (std::size_t j = 0; j < plateaus.complete(); ++j) {
      const PlateauRuns runs(run, plateaus.entries[j], plateaus.exits[j], plateaus.extremes[j], tolerance);
      settled.AddWeightedAverage(runs.settled());
      fallback.AddWeightedAverage(runs.short_peak_run());
    }
  });
  const Level& level = settled.count > 0 ? settled : fallback;
  return level.count > 0 ? MeasureValue{true, level.average()} : MeasureValue{};
}

}  // namespace

void MeasureTopBase(const SampleRun& samples, const EdgeMarkInfo& marks, const MinMax& range, double tolerance,
                    Measurements& measured) {
  measured.top = measured.maximum == range.maximum ? MeasureValue{} : SettledLevel(samples, marks.high, tolerance);
  measured.base = measured.minimum == range.minimum ? MeasureValue{} : SettledLevel(samples, marks.low, tolerance);
}

}  // namespace korvane
