#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "dsp/pipeline/calculation_record.h"
#include "wave/measure/frequency.h"

namespace korvane {

class SeriesSpread;

/// Keeps the SbqCalMsg of one source key up to date.
class SourceRecord {
 public:
  /// A rolling record holds this many frames.
  static constexpr std::size_t kRollFrames = 110;

  /// `a` and `b` are the operands of a math key.
  SourceRecord(const SbqSourceMsg& header, const SourceKey& key, std::shared_ptr<const SourceRecord> a = {},
               std::shared_ptr<const SourceRecord> b = {})
      : message_{header, key}, a_(std::move(a)), b_(std::move(b)) {}

  const SourceKey& key() const { return message_.key; }
  SbqCalMsg& message() { return message_; }
  const SbqCalMsg& message() const { return message_; }

  void Update(const WaveUpdateMsg& frame, const MeasureSettings& settings);
  /// The smoothing stage of a frame, which keeps the samples as they came for math made before the next frame.
  void Smooth(std::uint32_t channel_mask);
  /// Between frames: goes back to what the latest frame with samples for it left, if a notice has come since; a math
  /// record that was made since then is computed from its operands as the frame would have done it.
  void CatchUp(const MeasureSettings& settings, std::uint32_t smoothing_mask);

  /// Whether Update() left the reading of the frame's volts, their spread and the figures over whole periods to
  /// CompleteCycles(), which sums them beside those of another record. Until then the samples are not there: the frame
  /// must stay as it is, and a math record that takes them as operands waits.
  bool cycles_pending() const { return pending_.has_value(); }
  void CompleteCycles();
  static void CompleteCycles(SourceRecord& first, SourceRecord& second);

 private:
  /// Whether the figures over whole periods were measured as well.
  bool UpdateChannel(const WaveUpdateMsg& frame, const WaveChannelInfo& channel, const MeasureSettings& settings);
  /// The frame's figures in place of those held; its samples and the rest of the figures are pending.
  void Replace(const WaveUpdateMsg& frame, const WaveChannelInfo& channel);
  /// The pending frame's volts from sample `start` on, as many as a stretch holds and the record has.
  std::span<double> ReadStretch(std::size_t start);
  /// The figures of the spread that the pending samples were summed into.
  void EndRead(const SeriesSpread& spread);
  void Roll(const WaveUpdateMsg& frame, const WaveChannelInfo& channel);
  void RestartRoll();
  void UpdateMath(const MeasureSettings& settings);
  /// The samples before smoothing.
  std::span<const double> raw_samples() const { return smoothed_ ? unsmoothed_ : message_.data.samples; }
  void Measure(const MeasureSettings& settings);

  /// What describes the samples held, as the latest frame with samples left it.
  struct Shown {
    ChannelStatus status = ChannelStatus::kNone;
    InterpolationMode interpolation_mode = InterpolationMode::kNone;
    int interpolation_factor = 0;
    std::uint64_t output_sample_rate = 0;
    std::size_t frames_held = 0;
  };

  SbqCalMsg message_;
  std::optional<Shown> shown_;
  bool updated_ = false;
  bool smoothed_ = false;
  LineDoubles unsmoothed_;  ///< While smoothed_.
  std::shared_ptr<const SourceRecord> a_;
  std::shared_ptr<const SourceRecord> b_;
  FftWorkInfo work_;
  // Kept apart from the message's samples, which smoothing would otherwise wear down a little more with every frame.
  LineDoubles rolled_samples_;
  std::vector<std::size_t> rolled_counts_;
  /// What a frame left to CompleteCycles().
  struct Pending {
    const WaveUpdateMsg* frame = nullptr;
    const WaveChannelInfo* channel = nullptr;
    std::size_t cycles = 0;  ///< How many samples are whole periods.
  };
  std::optional<Pending> pending_;
};

}  // namespace korvane
