#include "scope/views/shared_axes.h"

namespace korvane {

void SharedAxes::Change(AxisChange change) {
  Apply(change);
  pending_.push_back(std::move(change));
}

void SharedAxes::Publish(const PlotGeometry& geometry) {
  geometry_ = geometry;
  for (const AxisChange& change : pending_) Apply(change);
}

void SharedAxes::Apply(const AxisChange& change) {
  if (const auto* value = std::get_if<ValueAxisFit>(&change)) {
    geometry_.FitAxisToRange(value->trace, value->range);
  } else if (const auto* scale = std::get_if<ValueScaleFit>(&change)) {
    geometry_.SelectScaleForFraction(scale->trace, scale->per_division, scale->zero_fraction);
  } else if (const auto* time = std::get_if<TimeAxisFit>(&change)) {
    geometry_.SetTimeAxisRange(time->range, time->fit);
  } else {
    geometry_.time.AnchorForRollMode(std::get<RollModeChange>(change).rolling);
  }
}

}  // namespace korvane
