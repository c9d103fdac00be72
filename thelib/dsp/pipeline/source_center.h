#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "dsp/pipeline/calculation_record.h"
#include "dsp/pipeline/result_center.h"
#include "wave/measure/measure_settings.h"

namespace korvane {

class SourceRecord;

/// The first stage: copies what is needed of a frame into records in volts, after which the source may have it back.
class SbqSourceCenter {
 public:
  /// The record of `key`, which is kept up to date as long as it is held.
  std::shared_ptr<const SbqCalMsg> AddSource(const SourceKey& key);

  void UpdateFromFrame(const WaveUpdateMsg& frame, const MeasureSettings& settings);
  /// Between frames, for those who have just come: the records as the latest frame with samples left them, even if
  /// notices came after it, and math records made since then computed. The next frame replaces all of it.
  void CatchUp(const MeasureSettings& settings, std::uint32_t smoothing_mask);
  /// Smooths the samples of the channels in the mask, and math by its first operand's channel.
  void Smooth(std::uint32_t channel_mask);

  /// The record of a channel of the frames; null if nobody holds it.
  const SbqCalMsg* FindChannel(int channel) const;
  /// The higher frequency of channels 1 and 2 in the current frame; 0 if neither has one.
  double GetMaxChannelFrequency() const;

  SbqSourceMsg& header() { return header_; }
  void ForEachRecord(const std::function<void(SbqCalMsg&)>& visit);

 private:
  std::shared_ptr<SourceRecord> Acquire(const SourceKey& key);
  bool HasSamples() const;

  SbqSourceMsg header_;
  /// Of the latest frame after which a record had samples.
  std::optional<SbqSourceMsg> shown_header_;
  ResultCenter<SourceRecord> records_;
};

}  // namespace korvane
