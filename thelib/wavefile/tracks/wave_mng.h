#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wavefile/tracks/abs_wave_track.h"

namespace korvane {

class TempFileMng;

/// Whether a sample track shows the newest block only, or everything ever appended.
enum class BlockLimit { kOne, kUnlimited };

/// The named traces of one view: written by the calculation thread, read by plots and exports.
///
/// Every operation holds the store's lock throughout, so an envelope always shows one whole frame. A name means the
/// first track that bears it; an operation on a name that none bears does nothing and answers false, 0 or nothing.
class WaveMng {
 public:
  static constexpr std::string_view kRefTrackName = "Ref";
  static constexpr std::string_view kLisrTrackName = "Lisr";

  /// `temp_files` is needed for disk tracks only, and then outlives the store.
  explicit WaveMng(TempFileMng* temp_files = nullptr, BlockLimit block_limit = BlockLimit::kOne);

  /// Makes several operations one step for all other threads. The store's own operations may be called meanwhile.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(mutex_); }

  /// Runs a task at a moment when no frame is half written, and waits for it.
  using BetweenFrames = std::function<void(const std::function<void()>& task)>;
  /// For a writer that stores the traces of a frame one by one, before it begins.
  void SetBetweenFrames(BetweenFrames run) { between_frames_ = std::move(run); }
  /// Calls `read` under the lock while all traces show the same frame, possibly on the writer's thread. It waits for
  /// the writer, so hold no lock that the writer takes.
  void WithWholeFrame(const std::function<void()>& read) const;

  // Tracks.

  /// A time trace. For one frame per block: block_length = samples, time_per_block = samples / rate * 1e9.
  void AddTrack(std::string name, std::uint64_t block_length, WaveTrackInfo info, double x_start,
                double time_per_block);
  /// A spectrum.
  void AddLogTrack(std::string name, std::size_t point_count, WaveTrackInfo info, double x_start, double x_span);
  /// Results at x of their own, such as a sweep's: `point_count` pairs, all (0, 0) until written.
  void AddPointTrack(std::string name, std::size_t point_count, WaveTrackInfo info);
  /// The X-Y figure, named kLisrTrackName.
  void Add2DTrack(std::size_t point_count, WaveTrackInfo info, TrackRange x_range = {}, TrackRange y_range = {});
  /// A track of any kind. WithTrack reaches the operations of its own.
  void AdoptTrack(std::unique_ptr<AbsWaveTrack> track);
  bool RemoveTrack(std::string_view name);
  void RemoveAllTracks();
  /// Puts the tracks in the order of `names`, and those that it lacks last. Exports write their columns in this order.
  void OrderTracks(std::span<const std::string_view> names);

  /// Calls `use(Track&)` under the lock if the named track is of that kind, and returns its answer; else a zero one.
  template <class Track = AbsWaveTrack, class Use>
  auto WithTrack(std::string_view name, Use use) const {
    const auto lock = Lock();
    Track* track = dynamic_cast<Track*>(Find(name));
    using Answer = decltype(use(*track));
    return track ? use(*track) : Answer();
  }

  bool IsEmpty() const { return GetFirstTrackName().empty(); }
  bool HasTrack(std::string_view name) const;
  /// In the order of addition, unless they were ordered.
  std::vector<std::string> GetTrackNames() const;
  std::string GetFirstTrackName() const;
  std::string GetNextTrackName(std::string_view name) const;
  std::string GetTrackLabel(std::string_view name) const;
  std::uint64_t GetTrackSampleRate(std::string_view name) const;
  std::uint64_t GetTrackLength(std::string_view name) const;
  /// Whether all tracks have the same length and sample rate.
  bool TracksAligned() const;

  // The x axis.

  std::optional<TrackRange> GetTrackXRange(std::string_view name) const;
  /// What all tracks span together.
  std::optional<TrackRange> GetXRange() const;
  /// The largest x step per sample. The first track counts as `fallback` while it has no data; the others not at all.
  double GetMaxSampleInterval(double fallback) const;
  void ShiftRefTrack(double dx);

  // Groups: the tracks that share a label.

  bool HasGroup(std::string_view group) const;
  void RemoveTracksOfGroup(std::string_view group);
  std::optional<TrackRange> GetGroupXRange(std::string_view group) const;
  double GetGroupMaxSampleInterval(std::string_view group, double fallback) const;

  // Samples.

  bool WriteTrack(std::string_view name, TrackSamples samples);
  /// Also moves the trace so that sample `trigger_index` lies at x = 0.
  bool WriteTrackTriggered(std::string_view name, TrackSamples samples, std::int64_t trigger_index);
  bool AppendToTrack(std::string_view name, TrackSamples samples);
  /// Appends a channel of the frame in volts to a track of doubles.
  bool AppendChannelToTrack(std::string_view name, const WaveUpdateMsg& frame, int id);
  /// See AbsWaveTrack::AppendExtremes.
  bool AppendExtremesToTrack(std::string_view name, std::uint64_t count, std::span<const MinMax> fine,
                             const CodeScale& scale);
  bool WriteLisrTrack(std::span<const double> x, std::span<const double> y);
  /// Reads from sample `first` on, without scaling. Returns how many samples there were.
  std::size_t ReadTrackBlock(std::string_view name, std::span<double> destination, std::uint64_t first) const;
  /// Of a point track, from its first pair on. Pairs beyond its length are dropped.
  bool WritePairs(std::string_view name, std::span<const XyPoint> pairs);
  /// Of a point track, after its last pair: a track made with no pairs grows so.
  bool AppendPairs(std::string_view name, std::span<const XyPoint> pairs);
  /// Of a point track, from pair `first` on. Returns how many there were.
  std::size_t ReadPairs(std::string_view name, std::span<XyPoint> destination, std::uint64_t first) const;

  // Drawing.

  /// Fills in the envelope for the request's window. False when no data lies in it.
  bool BuildTrackPoints(std::string_view name, plotpoints& request) const;
  /// The same through the track's second cache, which the hit tests do not see.
  bool BuildTrackPoints2(std::string_view name, plotpoints& request) const;
  bool BuildTrack2DPoints(std::string_view name, plot2dpoints& request) const;

  // Hit tests on the envelope that BuildTrackPoints gave last; see envelope_queries.h.

  std::optional<ColumnPoint> FindTrackPoint(std::string_view name, ColumnPoint near) const;
  std::optional<double> GetTrackValueAt(std::string_view name, int column) const;
  bool TrackContains(std::string_view name, ColumnPoint point) const;

 private:
  using Tracks = std::vector<std::unique_ptr<AbsWaveTrack>>;

  Tracks::const_iterator Position(std::string_view name) const;
  AbsWaveTrack* Find(std::string_view name) const;
  /// No group means all tracks.
  std::optional<TrackRange> XRangeOf(std::optional<std::string_view> group) const;
  double MaxSampleIntervalOf(std::optional<std::string_view> group, double fallback) const;

  TempFileMng* temp_files_;
  BlockLimit block_limit_;
  BetweenFrames between_frames_;
  mutable std::recursive_mutex mutex_;
  Tracks tracks_;
};

}  // namespace korvane
