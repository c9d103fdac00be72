#pragma once

#include <optional>

#include "wavefile/tracks/abs_wave_track.h"

namespace korvane {

/// The envelope that a track built last.
class PlotRecord {
 public:
  void SetPoints(const plotpoints& points);
  void MarkStale() { stale_ = true; }
  /// The last request found nothing to draw: the record holds no entries until the next one does.
  void Forget();

  bool stale() const { return stale_; }
  const plotpoints& points() const { return points_; }

 private:
  bool stale_ = true;
  plotpoints points_;
};

/// Base of the track kinds that are drawn as envelopes: clips requests to the data and caches the answers.
class EnvelopeTrack : public AbsWaveTrack {
 public:
  bool BuildPoints(plotpoints& request) final { return Build(request, main_record_); }
  bool BuildPoints2(plotpoints& request) final { return Build(request, second_record_); }
  const plotpoints& LastEnvelope() const final { return main_record_.points(); }

  /// The extremes of the last envelope, unless the data changed since. Not a slip for GetXRange.
  std::optional<TrackRange> GetYRange() const;  // NOLINT(bugprone-virtual-near-miss)

 protected:
  using AbsWaveTrack::AbsWaveTrack;

  /// To be called whenever the data or its position changes.
  void MarkStale();

  /// Where the data lies on the x axis; none when it cannot be shown on such an axis.
  virtual std::optional<TrackRange> GetDrawnRange(bool log_x) const = 0;
  /// Adds the entries to an emptied request whose first and last x are set.
  virtual void Fill(plotpoints& request) = 0;

 private:
  bool Build(plotpoints& request, PlotRecord& record);

  PlotRecord main_record_;
  PlotRecord second_record_;
};

}  // namespace korvane
