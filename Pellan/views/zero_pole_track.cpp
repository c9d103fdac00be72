#include "Pellan/views/zero_pole_track.h"

#include <algorithm>
#include <cmath>

namespace korvane::pellan {
namespace {

double Overlap(TrackRange a, TrackRange b) {
  return std::max(0.0, std::min(a.end, b.end) - std::max(a.start, b.start));
}

}  // namespace

WaveZeroPole2DTrack::WaveZeroPole2DTrack(std::string name, WaveTrackInfo info, std::size_t capacity, TrackRange x_range,
                                         TrackRange y_range)
    : AbsWaveTrack(std::move(name), std::move(info)), x_range_(x_range), y_range_(y_range), points_(capacity) {}

bool WaveZeroPole2DTrack::WritePoints(std::span<const ZeroPoleMark> points, std::size_t position) {
  if (points.empty()) return true;
  if (position > points_.size() || points.size() > points_.size() - position) return false;
  std::ranges::copy(points, std::span(points_).subspan(position).begin());
  written_ = true;
  SortPoints();
  return true;
}

void WaveZeroPole2DTrack::SortPoints() {
  std::ranges::stable_sort(points_, {}, [](const ZeroPoleMark& mark) { return std::pair(mark.x, mark.y); });
}

std::optional<ZeroPoleMark> WaveZeroPole2DTrack::FindNearestPoint(XyPoint near) const {
  if (!written_) return std::nullopt;
  const auto distance = [near](const ZeroPoleMark& mark) {
    return std::abs(mark.y - near.y) + std::abs(mark.x - near.x);
  };
  return std::ranges::min(points_, {}, distance);
}

bool WaveZeroPole2DTrack::FillZeroPolePoints(plot_zeropolepoints& request) const {
  if (!written_) return false;
  request.area_per_pixel = Overlap(x_range_, request.x_range) / request.pixel_width *
                           Overlap(y_range_, request.y_range) / request.pixel_height;
  request.points = points_;
  return true;
}

void AddZeroPoleTrack(WaveMng& store, std::string name, std::size_t capacity, WaveTrackInfo info, TrackRange x_range,
                      TrackRange y_range) {
  store.AdoptTrack(std::make_unique<WaveZeroPole2DTrack>(std::move(name), std::move(info), capacity, x_range, y_range));
}

bool WriteZeroPoleTrack(WaveMng& store, std::string_view name, std::span<const ZeroPoleMark> points) {
  return store.WithTrack<WaveZeroPole2DTrack>(name, [points](auto& track) { return track.WritePoints(points, 0); });
}

bool BuildZeroPolePoints(const WaveMng& store, std::string_view name, plot_zeropolepoints& request) {
  return store.WithTrack<WaveZeroPole2DTrack>(name, [&](auto& track) { return track.FillZeroPolePoints(request); });
}

}  // namespace korvane::pellan
