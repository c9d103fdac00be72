#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <utility>

#include "wave/measure/statistics.h"
#include "wavefile/blocks/track_info.h"
#include "wavefile/tracks/plot_points.h"

namespace korvane {

struct CodeScale;
struct WaveUpdateMsg;

/// A run of samples in the sample format of the track that it is written to. Any vector, array or span converts.
struct TrackSamples {
  template <std::ranges::contiguous_range Range>
  TrackSamples(const Range& samples) : bytes(std::as_bytes(std::span(samples))) {}

  std::span<const std::byte> bytes;
};

/// One named trace of a WaveMng, whose lock guards it. A kind overrides what applies to it; the rest declines.
class AbsWaveTrack {
 public:
  AbsWaveTrack(const AbsWaveTrack&) = delete;
  AbsWaveTrack& operator=(const AbsWaveTrack&) = delete;
  virtual ~AbsWaveTrack() = default;

  const std::string& name() const { return name_; }
  const WaveTrackInfo& info() const { return info_; }

  /// Samples or points held; 0 until the first write.
  virtual std::uint64_t GetLength() const = 0;
  virtual std::optional<TrackRange> GetXRange() const { return std::nullopt; }
  /// The x step per sample, or `fallback` while there is no data.
  virtual double GetSampleInterval(double fallback) const { return fallback; }
  virtual void MoveStart(double /*dx*/) {}

  virtual bool WriteSamples(TrackSamples, std::uint64_t /*position*/) { return false; }
  /// Also moves the trace so that sample `trigger_index` lies at x = 0.
  virtual bool WriteSamplesTriggered(TrackSamples, std::uint64_t /*position*/, std::int64_t /*trigger_index*/) {
    return false;
  }
  virtual bool AppendSamples(TrackSamples) { return false; }
  /// Appends a channel of the frame in volts, as WaveUpdateMsg::GetChannelVolts gives them, to a track of doubles.
  virtual bool AppendChannel(const WaveUpdateMsg& /*frame*/, int /*id*/) { return false; }
  /// Appends `count` samples by their extremes in what `scale` says, one for each fine group of the track from its end
  /// on, to a track that reads its samples from the recording. False, and nothing appended, when the groups would not
  /// be the track's own.
  virtual bool AppendExtremes(std::uint64_t /*count*/, std::span<const MinMax> /*fine*/, const CodeScale& /*scale*/) {
    return false;
  }
  /// Reads samples as they were written, without scaling. Returns how many there were.
  virtual std::size_t ReadBlock(std::span<double> /*destination*/, std::uint64_t /*first*/) { return 0; }

  /// Fills in the envelope for the request's window. False when no data lies in it.
  virtual bool BuildPoints(plotpoints&) { return false; }
  /// The same through a cache of its own, so that a second picture of the trace does not evict the first.
  virtual bool BuildPoints2(plotpoints&) { return false; }
  virtual bool Build2DPoints(plot2dpoints&) { return false; }

  /// The envelope that BuildPoints gave last, even if data was written since: hit tests follow what is on screen.
  /// The queries of envelope_queries.h work on it. It is empty until there is one.
  virtual const plotpoints& LastEnvelope() const;

 protected:
  AbsWaveTrack(std::string name, WaveTrackInfo info) : name_(std::move(name)), info_(std::move(info)) {}

 private:
  std::string name_;
  WaveTrackInfo info_;
};

}  // namespace korvane
