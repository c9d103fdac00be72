#include "wavefile/tracks/envelope_track.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace korvane {

void PlotRecord::SetPoints(const plotpoints& points) {
  points_ = points;
  stale_ = false;
}

void PlotRecord::Forget() {
  points_.Clear();
  stale_ = true;
}

std::optional<TrackRange> EnvelopeTrack::GetYRange() const {  // NOLINT(bugprone-virtual-near-miss)
  if (main_record_.stale()) return std::nullopt;
  return TrackRange{main_record_.points().overall_min, main_record_.points().overall_max};
}

void EnvelopeTrack::MarkStale() {
  main_record_.MarkStale();
  second_record_.MarkStale();
}

bool EnvelopeTrack::Build(plotpoints& request, PlotRecord& record) {
  // What an earlier window drew is no answer for this one: hit tests and cursors would read values that are not shown.
  const auto nothing_to_draw = [&record] {
    record.Forget();
    return false;
  };
  const auto data = GetDrawnRange(request.log_x);
  if (!data || GetLength() == 0 || request.capacity() < 2) return nothing_to_draw();
  if (!std::isfinite(request.x_to - request.x_from) || !std::isfinite(data->end - data->start)) {
    return nothing_to_draw();
  }
  const double first_x = std::max(request.x_from, data->start);
  const double last_x = std::min(request.x_to, data->end);
  if (first_x >= last_x) return nothing_to_draw();
  request.first_x = first_x;
  request.last_x = last_x;

  if (!record.stale() && !record.points().DiffersFrom(request)) {
    request = record.points();
    return true;
  }
  static std::atomic<std::uint64_t> builds{0};
  request.Clear();
  Fill(request);
  request.UpdateOverallRange();
  request.build = ++builds;
  record.SetPoints(request);
  return true;
}

}  // namespace korvane
