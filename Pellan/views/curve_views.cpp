#include "Pellan/views/curve_views.h"

#include <algorithm>
#include <cmath>

#include "Pellan/views/curve.h"
#include "plot/kinds/window_plot.h"

namespace korvane::pellan {
namespace {

constexpr std::size_t kPhasePoints = 8192;
constexpr double kNanosecondsPerSecond = 1e9;
/// Keeps the rounding noise of a constant delay from filling the plot.
constexpr double kDelayHeadroom = 5;
/// How far below the stop-band attenuation the automatic range of a decibel view ends, as a share of it.
constexpr double kBelowStopBand = 0.2;

std::unique_ptr<ProfessionalPlot> MakePlot(PlotClrMng& colors, bool over_time) {
  return std::make_unique<ProfessionalWindowPlot>(colors, over_time ? TimeAxisType::kTime : TimeAxisType::kFrequency,
                                                  over_time ? CurveView::tr("Time") : CurveView::tr("Sample/Hz"));
}

AxisRange Extremes(const std::vector<double>& values) {
  std::optional<AxisRange> range;
  for (const double value : values) {
    if (!std::isfinite(value)) continue;
    range = range ? AxisRange{std::min(range->low, value), std::max(range->high, value)} : AxisRange{value, value};
  }
  return range.value_or(AxisRange());
}

}  // namespace

CurveView::CurveView(PlotClrMng& colors, const QString& title, Domain domain, PlotUnitType unit)
    : CCurBasicView(title, MakePlot(colors, domain == Domain::kTime), unit), domain_(domain) {}

Result<CCurBasicView::Extent> CurveView::WriteTrace(const CBasicFilter& filter, WaveMng& store) const {
  const std::vector<double> values = Response(filter);
  const double duration_ns = static_cast<double>(values.size()) * kNanosecondsPerSecond / filter.GetSampleRate();
  const double span = domain_ == Domain::kTime ? duration_ns : filter.GetNyquist();
  WriteCurve(store, trace_name(), values, span);
  return Extent{{0, span}, ValueRange(filter, Extremes(values))};
}

void CurveView::ShowExtent(const Extent& extent) {
  plot().SetTimeAxisRange(extent.x);
  FitValueAxis(plot(), trace_name(), extent.values);
}

std::vector<double> CFupinView::Response(const CBasicFilter& filter) const {
  return filter.GetMagnitude(kMagnitudePoints);
}

std::vector<double> CFupindBView::Response(const CBasicFilter& filter) const {
  return filter.GetMagnitudeDb(kMagnitudePoints);
}

// Exact zeros, such as those at half the sample rate, lie hundreds of decibels down and would flatten all that matters.
AxisRange CFupindBView::ValueRange(const CBasicFilter& filter, AxisRange extremes) const {
  const int attenuation_db = filter.GetStopAttenuation();
  if (attenuation_db <= 0) return extremes;
  return {std::max(extremes.low, -(1 + kBelowStopBand) * attenuation_db), extremes.high};
}

std::vector<double> CxiangpinView::Response(const CBasicFilter& filter) const { return filter.GetPhase(kPhasePoints); }

std::vector<double> CqunshiyanView::Response(const CBasicFilter& filter) const {
  return filter.GetGroupDelay(kPhasePoints);
}

AxisRange CqunshiyanView::ValueRange(const CBasicFilter& /*filter*/, AxisRange extremes) const {
  return {-kDelayHeadroom * std::abs(extremes.low), kDelayHeadroom * std::abs(extremes.high)};
}

}  // namespace korvane::pellan
