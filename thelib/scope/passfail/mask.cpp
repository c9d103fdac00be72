#include "scope/passfail/mask.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"
#include "wavefile/tracks/column_map.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane {

std::optional<MaskGeometry> MaskGeometryOf(const PlotGeometry& plot, std::string_view trace) {
  const ValueScale* scale = plot.FindScale(trace);
  if (!scale) return std::nullopt;
  const AxisRange x = plot.GetTimeAxisRange();
  return MaskGeometry{plot.area.width(), plot.area.height(),  x.low,           x.high, scale->GetTop(),
                      scale->GetSpan(),  plot.time.divisions, scale->divisions};
}

bool TraceWindow::Read(const WaveMng& store, const std::string& track, double x_from, double x_to) {
  const auto lock = store.Lock();
  const TrackRange range = store.GetTrackXRange(track).value_or(TrackRange{});
  if (!(std::max(range.start, x_from) < std::min(range.end, x_to))) return false;

  const auto length = static_cast<double>(store.GetTrackLength(track));
  samples_per_x = length / (range.end - range.start);
  const double first = std::max(0.0, std::floor((x_from - range.start) * samples_per_x));
  const double end = std::min(length, std::ceil((x_to - range.start) * samples_per_x) + 1);
  first_x = range.start + first / samples_per_x;
  values.resize(Truncate<std::size_t>(end - first));
  values.resize(store.ReadTrackBlock(track, values, Truncate<std::uint64_t>(first)));
  return true;
}

void plotpointsex::Build(const TraceWindow& trace, const MaskGeometry& new_geometry) {
  geometry = new_geometry;
  x_from = geometry.x_from;
  x_to = geometry.x_to;
  Resize(std::max(geometry.width, 0));
  if (capacity() < 2 || trace.values.empty()) return;

  ColumnMap map(*this, trace.first_x, trace.samples_per_x, trace.values.size());
  map.Add(std::span(trace.values).subspan(map.first(), map.end() - map.first()), map.first(), 1);
}

void plotpointsex::BridgeGaps() {
  const plotpoints sparse = *this;
  Clear();
  for (int i = 0; i < sparse.count; ++i) {
    const int gap = i + 1 < sparse.count ? sparse.columns[i + 1] - sparse.columns[i] : 1;
    Add(sparse.columns[i], sparse.minima[i], sparse.maxima[i]);
    for (int step = 1; step < gap; ++step) {
      const double share = static_cast<double>(step) / gap;
      Add(sparse.columns[i] + step, std::lerp(sparse.minima[i], sparse.minima[i + 1], share),
          std::lerp(sparse.maxima[i], sparse.maxima[i + 1], share));
    }
  }
}

void plotpointsex::ApplyTolerances(const MaskTolerances& tolerances) {
  const int reach = TruncateTolerant(tolerances.horizontal * geometry.width / geometry.horizontal_divisions);
  const double margin = tolerances.vertical * geometry.span / geometry.vertical_divisions;
  const plotpoints narrow = *this;
  for (int i = 0; i < count; ++i) {
    const int first = std::max(0, i - reach);
    const int end = std::min(count, i + reach + 1);
    minima[i] = *std::min_element(narrow.minima.begin() + first, narrow.minima.begin() + end) - margin;
    maxima[i] = *std::max_element(narrow.maxima.begin() + first, narrow.maxima.begin() + end) + margin;
  }
}

void plotpointsex::EnvelopeToMaskPoints(std::vector<MaskPoint>& points) const {
  const auto row = [this](double value) { return Truncate((geometry.top - value) * geometry.height / geometry.span); };
  points.clear();
  for (int i = 0; i < count; ++i) {
    points.push_back({columns[i], row(minima[i])});
    if (maxima[i] != minima[i]) points.push_back({columns[i], row(maxima[i])});
  }
}

bool IsPointInMask(std::span<const MaskPoint> mask, MaskPoint point) {
  const auto edges = std::ranges::equal_range(mask, point.column, {}, &MaskPoint::column);
  return mask.size() > 1 && !edges.empty() && edges.back().row <= point.row && point.row <= edges.front().row;
}

}  // namespace korvane
