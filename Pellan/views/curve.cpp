#include "Pellan/views/curve.h"

#include <algorithm>
#include <cmath>

#include "platform/assertion.h"

namespace korvane::pellan {
namespace {

/// What may lie beyond the end of an axis without anyone missing it.
constexpr double kUnseenDivisions = 0.01;

}  // namespace

void WriteCurve(WaveMng& store, const std::string& name, const std::vector<double>& values, double span) {
  const auto lock = store.Lock();
  store.RemoveTrack(name);
  store.AddTrack(name, values.size(), CurveTrackInfo(), 0, span);
  store.WriteTrack(name, values);
}

void AttachTrace(ProfessionalPlot& plot, const WaveMng& store, const QString& name, PlotUnitType unit) {
  KORVANE_CHECK(plot.LoadCursorIcons({":/Pellan/pointers/open_hand.svg", ":/Pellan/pointers/closed_hand.svg"}));
  plot.SetWaveMng(&store);
  plot.AddTrace(plot.GetTraceColor(name.toStdString()), unit, name.toStdString(), name);
  plot.SetCursor1Source(name);
  plot.SetCursor2Source(name);
}

void FitValueAxis(ProfessionalPlot& plot, const std::string& trace, AxisRange values) {
  // The delay and the phase of a long filter outgrow the scales that the plot offers by itself.
  ValueScale& scale = plot.trace_axes().front()->scale();
  const int needed = ScaleIndexRange().AtLeast(values.span() / scale.divisions);
  scale.offered.highest = std::max(scale.offered.highest, needed);
  plot.FitAxisToRange(trace, values);

  // That fit centres on a whole division, which can push a peak out of sight.
  const auto [low, high] = values;
  const double step = scale.GetPerDivision();
  if (std::max(scale.GetBottom() - low, high - scale.GetTop()) <= kUnseenDivisions * step) return;
  const double bottom = step * std::floor(low / step);
  if (high <= bottom + scale.GetSpan()) {
    plot.SetAxisRange(trace, bottom, step);
  } else {
    plot.FitAxisToRange(trace, {bottom, high});  // the next scale, which has room to spare
  }
}

}  // namespace korvane::pellan
