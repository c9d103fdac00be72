#include "scope/views/waveform_fits.h"

#include <cmath>

#include "scope/views/view_model.h"

namespace korvane {
namespace {

constexpr AxisRange kRangeWithoutFrequency{-25, 25};
constexpr double kSpanOfFlatSignal = 20;
/// Of the height, when two channels share it.
constexpr double kChannelShift = 0.2;
constexpr double kPeriodsShown = 10;
/// A frequency is measured to a sample over the periods that a frame holds, so a round one may read a hair high. It
/// still gets the span of its round value, which the span snaps down to.
constexpr double kFrequencySlack = 1e-3;
constexpr double kNsPerSecond = 1e9;

AxisRange ChannelRange(const PlotGeometry& geometry, WaveTrace channel, const BoxingFilterInfo& result) {
  if (result.record().data.frequency_hz == 0) return kRangeWithoutFrequency;

  AxisRange range{result.GetMinimum(), result.GetMaximum()};
  if (range.span() == 0) range.low = range.high - kSpanOfFlatSignal;
  if (result.record().header.channel_count != 2) return range;

  const AxisRange doubled = geometry.GetAxisLimits(TraceName(channel), {2 * range.low, 2 * range.high});
  const double shift = doubled.span() * (channel == WaveTrace::kCh1 ? -kChannelShift : kChannelShift);
  return {doubled.low + shift, doubled.high + shift};
}

}  // namespace

void FitChannelAxis(SharedAxes& axes, WaveTrace channel, const BoxingFilterInfo& result) {
  axes.Change(ValueAxisFit{std::string(TraceName(channel)), ChannelRange(axes.geometry(), channel, result)});
}

double SuggestedTimeSpanNs(const BoxingFilterInfo& result) {
  if (const double hz = result.GetMaxChannelFrequency(); hz != 0) {
    return kPeriodsShown * (1 + kFrequencySlack) * kNsPerSecond / hz;
  }
  return DurationNs(result.GetLength() / 2, result.GetSampleRate());
}

void FitTimeAxis(SharedAxes& axes, const BoxingFilterInfo& result) {
  const double span = SuggestedTimeSpanNs(result);
  if (result.record().header.trigger.front_percent == 0) {
    axes.Change(TimeAxisFit{{0, span}, RangeFit::kSnapDown});
    return;
  }
  // Snapping shortens the span but keeps the start, which takes the trigger out of the middle.
  axes.Change(TimeAxisFit{{-span / 2, span / 2}, RangeFit::kSnapDown});
  if (const AxisRange shown = axes.geometry().GetTimeAxisRange(); std::abs(shown.low) != std::abs(shown.high)) {
    axes.Change(TimeAxisFit{{-shown.span() / 2, shown.span() / 2}, RangeFit::kSnapDown});
  }
}

void FitChannelScale(SharedAxes& axes, WaveTrace channel, const BoxingFilterInfo& result) {
  constexpr double kPerDivisionWithoutFrequency = 5;
  constexpr double kDivisionsOfSignal = 5;
  constexpr double kZeroLine = 0.6;
  double per_division = kPerDivisionWithoutFrequency;
  if (result.record().data.frequency_hz != 0) {
    double height = result.GetMaximum() - result.GetMinimum();
    if (height == 0) height = kSpanOfFlatSignal;
    if (result.record().header.channel_count == 2) height *= 2;
    per_division = height / kDivisionsOfSignal;
  }
  axes.Change(ValueScaleFit{std::string(TraceName(channel)), per_division, kZeroLine});
}

void FitTimeScale(SharedAxes& axes, const BoxingFilterInfo& result) {
  const double hz = result.GetMaxChannelFrequency();
  const double span =
      hz != 0 ? kPeriodsShown * kNsPerSecond / hz : DurationNs(result.GetLength() / 2, result.GetSampleRate());
  const TimeWindow& window = axes.geometry().time;
  const double step = ScaleStep(window.offered.AtLeast(span / window.divisions));
  if (!std::isfinite(step)) return;
  const double middle = window.start + window.span / 2;
  const double half = step * window.divisions / 2;
  axes.Change(TimeAxisFit{{middle - half, middle + half}, RangeFit::kExact});
}

}  // namespace korvane
