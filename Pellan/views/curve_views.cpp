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
/// What may lie beyond the end of an axis without anyone missing it.
constexpr double kUnseenDivisions = 0.01;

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
  return Extent{{0, span}, ValueRange(Extremes(values))};
}

void CurveView::ShowExtent(const Extent& extent) {
  // The delay and the phase of a long filter outgrow the scales that the plot offers by itself.
  ValueScale& scale = plot().trace_axes().front()->scale();
  const int needed = ScaleIndexRange().AtLeast(extent.values.span() / scale.divisions);
  scale.offered.highest = std::max(scale.offered.highest, needed);

  plot().SetTimeAxisRange(extent.x);
  plot().FitAxisToRange(trace_name(), extent.values);

  // That fit centres on a whole division, which can push a peak out of sight.
  const auto [low, high] = extent.values;
  const double step = scale.GetPerDivision();
  if (std::max(scale.GetBottom() - low, high - scale.GetTop()) <= kUnseenDivisions * step) return;
  const double bottom = step * std::floor(low / step);
  if (high <= bottom + scale.GetSpan()) {
    plot().SetAxisRange(trace_name(), bottom, step);
  } else {
    plot().FitAxisToRange(trace_name(), {bottom, high});  // the next scale, which has room to spare
  }
}

std::vector<double> CFupinView::Response(const CBasicFilter& filter) const {
  return filter.GetMagnitude(kMagnitudePoints);
}

std::vector<double> CFupindBView::Response(const CBasicFilter& filter) const {
  return filter.GetMagnitudeDb(kMagnitudePoints);
}

std::vector<double> CxiangpinView::Response(const CBasicFilter& filter) const { return filter.GetPhase(kPhasePoints); }

std::vector<double> CqunshiyanView::Response(const CBasicFilter& filter) const {
  return filter.GetGroupDelay(kPhasePoints);
}

AxisRange CqunshiyanView::ValueRange(AxisRange extremes) const {
  return {-kDelayHeadroom * std::abs(extremes.low), kDelayHeadroom * std::abs(extremes.high)};
}

}  // namespace korvane::pellan
