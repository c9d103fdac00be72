#include "dsp/pipeline/interpolation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "dsp/pipeline/series_statistics.h"
#include "dsp/pipeline/source_center.h"
#include "numeric/convol/convol.h"
#include "wave/measure/soft_trigger.h"

namespace korvane {
namespace {

constexpr std::size_t kSinFactor = 20;
constexpr std::size_t kSplineFactor = 21;
constexpr std::size_t kKernelCentre = 200;

/// sin(x)/x over ten input samples to either side.
std::span<const double> SincKernel() {
  static const auto kKernel = [] {
    std::array<double, 2 * kKernelCentre> taps{};
    for (std::size_t i = 0; i < taps.size(); ++i) {
      const double x = (static_cast<double>(i) - kKernelCentre) * std::numbers::pi / kSinFactor;
      taps[i] = i == kKernelCentre ? 1 : std::sin(x) / x;
    }
    return taps;
  }();
  return kKernel;
}

/// Counts the current frame into the record's row of fast ones, and tells whether that row is long enough.
bool CountFastFrame(SbqCalMsg& record, const InterpolationSettings& settings) {
  const bool enabled = settings.enabled && settings.mode != InterpolationMode::kNone;
  if (enabled && !record.has_samples()) return false;
  if (!enabled || record.data.frequency_hz < record.header.interpolation_frequency) {
    record.qualifying_frames = 0;
    return false;
  }
  record.qualifying_frames = std::min(record.qualifying_frames + 1, settings.start_count);
  return record.qualifying_frames == settings.start_count;
}

/// The interpolated blocks of a frame all cover the same time. They share the trigger channel's point: each at a
/// crossing of its own, they would be shown in phase whatever the signals are.
void FindTriggerAgain(SbqSourceCenter& sources) {
  TriggerParaInfo& trigger = sources.header().trigger;
  const SbqCalMsg* leader = sources.FindChannel(trigger.source_channel());
  sources.ForEachRecord([&trigger, leader](SbqCalMsg& record) {
    if (!record.interpolated()) return;
    const SbqCalMsg& searched = leader != nullptr && leader->interpolated() ? *leader : record;
    const TriggerPoint point =
        FindSoftTrigger(trigger, searched.display.samples, trigger.level_volts, trigger.hysteresis_volts);
    trigger.found = point.found;
    record.display.trigger_index = std::min<std::uint64_t>(point.position, record.display.samples.size());
  });
}

}  // namespace

void SbqNeichaCalCenter::Update(SbqSourceCenter& sources, const InterpolationSettings& settings) {
  sources.ForEachRecord([this, &settings](SbqCalMsg& record) {
    record.interpolation_mode = InterpolationMode::kNone;
    record.interpolation_factor = 0;
    record.output_sample_rate = record.header.sample_rate;
    if (CountFastFrame(record, settings)) Interpolate(record, settings);
  });
  FindTriggerAgain(sources);
}

void SbqNeichaCalCenter::Interpolate(SbqCalMsg& record, const InterpolationSettings& settings) {
  const SbqDatasStruct& data = record.data;
  SbqDatasStruct& display = record.display;
  const bool band_limited = settings.mode == InterpolationMode::kSin;
  const std::size_t factor = band_limited ? kSinFactor : kSplineFactor;
  record.interpolation_mode = settings.mode;
  record.interpolation_factor = static_cast<int>(factor);
  record.output_sample_rate *= factor;

  // The trigger keeps its fraction of the block.
  const std::size_t total = data.samples.size();
  display.samples.resize(std::clamp<std::size_t>(settings.sample_limit, 1, total));
  const std::size_t start = data.trigger_index - display.samples.size() / factor * data.trigger_index / total;
  const auto input = std::span(data.samples).subspan(std::min(start, total - 1));
  if (band_limited) {
    BandLimited(input, display.samples);
  } else {
    Spline(input, display.samples);
  }

  static_cast<Measurements&>(display) = data;
  MeasureLevels(display);
  MeasureCycles(display, static_cast<double>(record.output_sample_rate), data.frequency_hz);
}

void SbqNeichaCalCenter::BandLimited(std::span<const double> input, std::span<double> output) {
  stuffed_.assign(output.size() + kKernelCentre, 0.0);
  const std::size_t used = std::min(stuffed_.size() / kSinFactor, input.size());
  for (std::size_t i = 0; i < used; ++i) stuffed_[i * kSinFactor] = input[i];
  convol(stuffed_, SincKernel());
  std::ranges::copy(std::span(stuffed_).subspan(kKernelCentre), output.begin());
}

// A natural cubic spline through knots one unit apart. Beyond the input the signal holds its last value.
void SbqNeichaCalCenter::Spline(std::span<const double> input, std::span<double> output) {
  const std::size_t knots = output.size() / kSplineFactor + 3;
  const auto knot = [input](std::size_t i) { return input[std::min(i, input.size() - 1)]; };

  // The second derivatives M solve M[i-1] + 4 M[i] + M[i+1] = 6 (x[i-1] - 2 x[i] + x[i+1]).
  curvature_.assign(knots, 0.0);
  pivots_.assign(knots, 0.0);
  for (std::size_t i = 1; i + 1 < knots; ++i) {
    pivots_[i] = 1 / (4 - pivots_[i - 1]);
    curvature_[i] = (6 * (knot(i - 1) - 2 * knot(i) + knot(i + 1)) - curvature_[i - 1]) * pivots_[i];
  }
  for (std::size_t i = knots - 2; i > 0; --i) curvature_[i] -= pivots_[i] * curvature_[i + 1];

  for (std::size_t j = 0; j < output.size(); ++j) {
    const std::size_t i = j / kSplineFactor;
    const double u = static_cast<double>(j % kSplineFactor) / kSplineFactor;
    const double slope = knot(i + 1) - knot(i) - (2 * curvature_[i] + curvature_[i + 1]) / 6;
    output[j] = knot(i) + u * (slope + u * (curvature_[i] / 2 + u * (curvature_[i + 1] - curvature_[i]) / 6));
  }
}

}  // namespace korvane
