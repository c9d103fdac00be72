#include "wavefile/tracks/wave_mng.h"

#include <algorithm>

#include "wavefile/tracks/envelope_queries.h"
#include "wavefile/tracks/point_log_track.h"
#include "wavefile/tracks/wave_2d_track.h"
#include "wavefile/tracks/wave_log_track.h"
#include "wavefile/tracks/wave_track.h"

namespace korvane {

WaveMng::WaveMng(TempFileMng* temp_files, BlockLimit block_limit)
    : temp_files_(temp_files), block_limit_(block_limit) {}

void WaveMng::WithWholeFrame(const std::function<void()>& read) const {
  const auto locked_read = [&] {
    const auto lock = Lock();
    read();
  };
  between_frames_ ? between_frames_(locked_read) : locked_read();
}

WaveMng::Tracks::const_iterator WaveMng::Position(std::string_view name) const {
  return std::ranges::find_if(tracks_, [&](const auto& track) { return track->name() == name; });
}

AbsWaveTrack* WaveMng::Find(std::string_view name) const {
  const auto position = Position(name);
  return position == tracks_.end() ? nullptr : position->get();
}

void WaveMng::AddTrack(std::string name, std::uint64_t block_length, WaveTrackInfo info, double x_start,
                       double time_per_block) {
  BlockLayout layout{.block_length = block_length, .x_start = x_start, .time_per_block = time_per_block};
  if (block_limit_ == BlockLimit::kUnlimited) layout.max_blocks.reset();
  AdoptTrack(std::make_unique<WaveTrack>(std::move(name), std::move(info), layout, temp_files_));
}

void WaveMng::AddLogTrack(std::string name, std::size_t point_count, WaveTrackInfo info, double x_start,
                          double x_span) {
  AdoptTrack(std::make_unique<WaveLogTrack>(std::move(name), std::move(info), point_count, x_start, x_span));
}

void WaveMng::AddPointTrack(std::string name, std::size_t point_count, WaveTrackInfo info) {
  AdoptTrack(std::make_unique<PointLogTrack>(std::move(name), std::move(info), point_count));
}

void WaveMng::Add2DTrack(std::size_t point_count, WaveTrackInfo info, TrackRange x_range, TrackRange y_range) {
  AdoptTrack(
      std::make_unique<Wave2DTrack>(std::string(kLisrTrackName), std::move(info), point_count, x_range, y_range));
}

void WaveMng::AdoptTrack(std::unique_ptr<AbsWaveTrack> track) {
  const auto lock = Lock();
  tracks_.push_back(std::move(track));
}

bool WaveMng::RemoveTrack(std::string_view name) {
  const auto lock = Lock();
  const auto position = Position(name);
  if (position == tracks_.end()) return false;
  tracks_.erase(position);
  return true;
}

void WaveMng::RemoveAllTracks() {
  const auto lock = Lock();
  tracks_.clear();
}

void WaveMng::OrderTracks(std::span<const std::string_view> names) {
  const auto lock = Lock();
  std::ranges::stable_sort(tracks_, {}, [names](const auto& track) { return std::ranges::find(names, track->name()); });
}

bool WaveMng::HasTrack(std::string_view name) const {
  const auto lock = Lock();
  return Find(name) != nullptr;
}

std::vector<std::string> WaveMng::GetTrackNames() const {
  const auto lock = Lock();
  std::vector<std::string> names;
  for (const auto& track : tracks_) names.push_back(track->name());
  return names;
}

std::string WaveMng::GetFirstTrackName() const {
  const auto lock = Lock();
  return tracks_.empty() ? std::string() : tracks_.front()->name();
}

std::string WaveMng::GetNextTrackName(std::string_view name) const {
  const auto lock = Lock();
  const auto position = Position(name);
  return tracks_.end() - position < 2 ? std::string() : position[1]->name();
}

std::string WaveMng::GetTrackLabel(std::string_view name) const {
  return WithTrack(name, [](AbsWaveTrack& track) { return track.info().label; });
}

std::uint64_t WaveMng::GetTrackSampleRate(std::string_view name) const {
  return WithTrack(name, [](AbsWaveTrack& track) { return track.info().sample_rate; });
}

std::uint64_t WaveMng::GetTrackLength(std::string_view name) const {
  return WithTrack(name, [](AbsWaveTrack& track) { return track.GetLength(); });
}

bool WaveMng::TracksAligned() const {
  const auto lock = Lock();
  return std::ranges::all_of(tracks_, [&](const auto& track) {
    const AbsWaveTrack& first = *tracks_.front();
    return track->GetLength() == first.GetLength() && track->info().sample_rate == first.info().sample_rate;
  });
}

std::optional<TrackRange> WaveMng::XRangeOf(std::optional<std::string_view> group) const {
  const auto lock = Lock();
  std::optional<TrackRange> all;
  for (const auto& track : tracks_) {
    if (group && track->info().label != *group) continue;
    const auto range = track->GetXRange();
    if (!range) return std::nullopt;
    all = all ? TrackRange{std::min(all->start, range->start), std::max(all->end, range->end)} : *range;
  }
  return all;
}

double WaveMng::MaxSampleIntervalOf(std::optional<std::string_view> group, double fallback) const {
  const auto lock = Lock();
  double largest = fallback;
  bool first = true;
  for (const auto& track : tracks_) {
    if (group && track->info().label != *group) continue;
    const double interval = track->GetSampleInterval(fallback);
    if (first || (interval != fallback && interval > largest)) largest = interval;
    first = false;
  }
  return largest;
}

std::optional<TrackRange> WaveMng::GetTrackXRange(std::string_view name) const {
  return WithTrack(name, [](AbsWaveTrack& track) { return track.GetXRange(); });
}

std::optional<TrackRange> WaveMng::GetXRange() const { return XRangeOf(std::nullopt); }

double WaveMng::GetMaxSampleInterval(double fallback) const { return MaxSampleIntervalOf(std::nullopt, fallback); }

void WaveMng::ShiftRefTrack(double dx) {
  WithTrack(kRefTrackName, [&](AbsWaveTrack& track) { track.MoveStart(dx); });
}

bool WaveMng::HasGroup(std::string_view group) const {
  const auto lock = Lock();
  return std::ranges::any_of(tracks_, [&](const auto& track) { return track->info().label == group; });
}

void WaveMng::RemoveTracksOfGroup(std::string_view group) {
  const auto lock = Lock();
  std::erase_if(tracks_, [&](const auto& track) { return track->info().label == group; });
}

std::optional<TrackRange> WaveMng::GetGroupXRange(std::string_view group) const { return XRangeOf(group); }

double WaveMng::GetGroupMaxSampleInterval(std::string_view group, double fallback) const {
  return MaxSampleIntervalOf(group, fallback);
}

bool WaveMng::WriteTrack(std::string_view name, TrackSamples samples) {
  return WithTrack(name, [&](AbsWaveTrack& track) { return track.WriteSamples(samples, 0); });
}

bool WaveMng::WriteTrackTriggered(std::string_view name, TrackSamples samples, std::int64_t trigger_index) {
  return WithTrack(name, [&](AbsWaveTrack& track) { return track.WriteSamplesTriggered(samples, 0, trigger_index); });
}

bool WaveMng::AppendToTrack(std::string_view name, TrackSamples samples) {
  return WithTrack(name, [&](AbsWaveTrack& track) { return track.AppendSamples(samples); });
}

bool WaveMng::AppendChannelToTrack(std::string_view name, const WaveUpdateMsg& frame, int id) {
  return WithTrack(name, [&](AbsWaveTrack& track) { return track.AppendChannel(frame, id); });
}

bool WaveMng::AppendExtremesToTrack(std::string_view name, std::uint64_t count, std::span<const MinMax> fine,
                                    const CodeScale& scale) {
  return WithTrack(name, [&](AbsWaveTrack& track) { return track.AppendExtremes(count, fine, scale); });
}

bool WaveMng::WriteLisrTrack(std::span<const double> x, std::span<const double> y) {
  return WithTrack<Wave2DTrack>(kLisrTrackName, [&](Wave2DTrack& track) { return track.SetPairs(x, y, 0); });
}

std::size_t WaveMng::ReadTrackBlock(std::string_view name, std::span<double> destination, std::uint64_t first) const {
  return WithTrack(name, [&](AbsWaveTrack& track) { return track.ReadBlock(destination, first); });
}

bool WaveMng::WritePairs(std::string_view name, std::span<const XyPoint> pairs) {
  return WithTrack<PointLogTrack>(name, [&](PointLogTrack& track) {
    track.SetPairsRaw(pairs, 0);
    return true;
  });
}

bool WaveMng::AppendPairs(std::string_view name, std::span<const XyPoint> pairs) {
  return WithTrack<PointLogTrack>(name, [&](PointLogTrack& track) {
    track.AppendPairs(pairs);
    return true;
  });
}

std::size_t WaveMng::ReadPairs(std::string_view name, std::span<XyPoint> destination, std::uint64_t first) const {
  return WithTrack<PointLogTrack>(name, [&](PointLogTrack& track) { return track.ReadPairs(destination, first); });
}

bool WaveMng::BuildTrackPoints(std::string_view name, plotpoints& request) const {
  return WithTrack(name, [&](AbsWaveTrack& track) { return track.BuildPoints(request); });
}

bool WaveMng::BuildTrackPoints2(std::string_view name, plotpoints& request) const {
  return WithTrack(name, [&](AbsWaveTrack& track) { return track.BuildPoints2(request); });
}

bool WaveMng::BuildTrack2DPoints(std::string_view name, plot2dpoints& request) const {
  return WithTrack(name, [&](AbsWaveTrack& track) { return track.Build2DPoints(request); });
}

std::optional<ColumnPoint> WaveMng::FindTrackPoint(std::string_view name, ColumnPoint near) const {
  return WithTrack(name, [&](AbsWaveTrack& track) { return envelope::FindPoint(track.LastEnvelope(), near); });
}

std::optional<double> WaveMng::GetTrackValueAt(std::string_view name, int column) const {
  return WithTrack(name, [&](AbsWaveTrack& track) { return envelope::GetValueAt(track.LastEnvelope(), column); });
}

bool WaveMng::TrackContains(std::string_view name, ColumnPoint point) const {
  return WithTrack(name, [&](AbsWaveTrack& track) { return envelope::IsPointInside(track.LastEnvelope(), point); });
}

}  // namespace korvane
