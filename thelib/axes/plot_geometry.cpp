#include "axes/plot_geometry.h"

#include <algorithm>

namespace korvane {

const ValueScale* PlotGeometry::FindScale(std::string_view name) const {
  const auto trace = std::ranges::find(traces, name, &TraceScale::name);
  return trace == traces.end() ? nullptr : &trace->scale;
}

std::optional<AxisRange> PlotGeometry::GetAxisRange(std::string_view name) const {
  const ValueScale* scale = FindScale(name);
  return scale ? std::optional(scale->GetRange()) : std::nullopt;
}

AxisRange PlotGeometry::GetAxisLimits(std::string_view name, AxisRange range) const {
  const ValueScale* scale = FindScale(name);
  return scale ? scale->SnapRange(range) : range;
}

void PlotGeometry::FitAxisToRange(std::string_view name, AxisRange range) {
  const auto trace = std::ranges::find(traces, name, &TraceScale::name);
  if (trace != traces.end()) trace->scale.FitToRange(range);
}

void PlotGeometry::SelectScaleForFraction(std::string_view name, double per_division, double zero_fraction) {
  const auto trace = std::ranges::find(traces, name, &TraceScale::name);
  if (trace != traces.end()) trace->scale.SelectScaleForFraction(per_division, zero_fraction);
}

}  // namespace korvane
