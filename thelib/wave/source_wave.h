#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

#include "wave/channel_adjustment.h"
#include "wave/frame.h"
#include "wave/measure/measure_settings.h"

namespace korvane {

/// The widest trigger levels that a source keeps, in volts at the probe's tip: what a level in whole millivolts of 16
/// bits can show.
inline constexpr VoltRange kTriggerLevelLimits{-32.768, 32.767};

class FftWorkInfo;
class Worker;

/// Base of every source of frames: holds the trigger settings and measures frames.
///
/// It answers for a source that triggers in software; a board that triggers in hardware overrides what it offers and
/// forwards the settings. Settings may be read and written on any thread, and a frame is measured with one consistent
/// set of them. One source measures one frame at a time; the two channels of a pair side by side, on the caller's
/// thread and on one that the source keeps for that.
class SourceWave {
 public:
  explicit SourceWave(TriggerKind trigger_kind = TriggerKind::kSoftware);
  SourceWave(const SourceWave&) = delete;
  SourceWave& operator=(const SourceWave&) = delete;
  virtual ~SourceWave();

  // What the source offers. For the masks see OfferedCodes().
  virtual std::uint32_t GetTriggerStyleMask() const;
  virtual std::uint32_t GetTriggerSourceMask() const;
  virtual std::uint32_t GetMinPulseWidthNs() const { return 500; }
  virtual std::uint32_t GetMaxPulseWidthNs() const { return 100'000'000; }
  virtual bool HasPulseTrigger() const { return false; }
  virtual bool HasTriggerLevel() const { return true; }
  virtual bool HasTriggerFrontPercent() const { return true; }
  virtual bool HasTriggerSensitivity() const { return false; }
  virtual bool HasForceTrigger() const { return false; }
  virtual bool HasTriggerOption() const { return false; }

  virtual void SetTriggerMode(TriggerMode mode);
  virtual void SetTriggerStyle(TriggerStyle style);
  virtual void SetTriggerSource(TriggerSource source);
  virtual void SetTriggerLevel(double volts);
  virtual void SetTriggerPulseWidth(std::uint32_t down_ns, std::uint32_t up_ns);
  /// A source that does not offer the setting keeps its trigger point in the middle.
  virtual void SetTriggerFrontPercent(std::uint32_t percent);
  virtual void SetTriggerSensitivity(double divisions);
  virtual void SetTriggerOptionKind(std::uint8_t kind);
  virtual void SetTriggerOptionValue(std::uint32_t value);
  virtual void ForceTrigger() {}

  /// The settings, with the trigger point of the frame measured last.
  TriggerParaInfo trigger() const { return Get(trigger_); }
  DisplayRange display_range() const { return Get(display_range_); }
  FreqCounterInfo frequency_counter() const { return Get(frequency_counter_); }

  /// `channel` is 1 or 2.
  ChannelAdjustment adjustment(int channel) const { return Get(adjustments_[IndexOf(channel)]); }
  /// Changes some of a channel's adjustments: `Adjust(1, [](ChannelAdjustment& a) { a.invert = true; })`.
  template <typename Change>
  void Adjust(int channel, Change change) {
    std::unique_lock lock(settings_mutex_);
    const ChannelAdjustment before = adjustments_[IndexOf(channel)];
    change(adjustments_[IndexOf(channel)]);
    lock.unlock();
    OnAdjusted(channel, before);
  }

  MeasureSettings measure_settings() const { return Get(measure_settings_); }
  void SetMeasureSettings(const MeasureSettings& settings) { Set(measure_settings_, settings); }

  /// Measures `samples` into the record, whose calibration must be set, and with a software trigger searches the
  /// trigger point. 24-bit, float and empty runs only clear the record. `limits` come from measure_settings().
  void MeasureSingleChannel(SampleFormat format, std::span<const std::byte> samples, std::uint32_t sample_rate,
                            WaveChannelInfo& channel, const AmplitudeLimits& limits);
  /// The same for interleaved pairs.
  void MeasureDualChannel(SampleFormat format, std::span<const std::byte> samples, std::uint32_t sample_rate,
                          WaveChannelInfo& channel1, WaveChannelInfo& channel2, const AmplitudeLimits& limits);
  /// Whichever of the two suits a frame that has its samples and records; it then gets the trigger and its result.
  void MeasureFrame(WaveUpdateMsg& frame, const AmplitudeLimits& limits);

 protected:
  /// Follows every `Adjust`, under no lock, for a source whose hardware has to know.
  virtual void OnAdjusted(int /*channel*/, const ChannelAdjustment& /*before*/) {}

  static std::size_t IndexOf(int channel) { return channel == kChannel1 ? 0 : 1; }

  /// Changes trigger fields in one step. `change` runs under the lock and must not call back into the source.
  template <typename Change>
  void UpdateTrigger(Change change) {
    const std::lock_guard lock(settings_mutex_);
    change(trigger_);
  }
  void SetTriggerResult(bool found, std::uint64_t position);
  void SetDisplayRange(const DisplayRange& range) { Set(display_range_, range); }
  void SetFrequencyCounter(const FreqCounterInfo& counter) { Set(frequency_counter_, counter); }

  /// A board's `range` (gain, offset and code limits) completed with the user's adjustments of that channel.
  ChannelCalibration Adjusted(int channel, ChannelCalibration range) const;

 private:
  template <typename T>
  T Get(const T& field) const {
    const std::lock_guard lock(settings_mutex_);
    return field;
  }
  template <typename T>
  void Set(T& field, const T& value) {
    const std::lock_guard lock(settings_mutex_);
    field = value;
  }

  void Measure(SampleFormat format, std::span<const std::byte> samples, std::uint32_t sample_rate,
               std::span<WaveChannelInfo* const> channels, const AmplitudeLimits& limits);
  /// Runs `second` on a thread of its own while `first` runs on the caller's, and returns when both are done.
  void RunSideBySide(const std::function<void()>& first, const std::function<void()>& second);

  mutable std::mutex settings_mutex_;
  TriggerParaInfo trigger_;
  DisplayRange display_range_;
  FreqCounterInfo frequency_counter_;
  std::array<ChannelAdjustment, 2> adjustments_;
  MeasureSettings measure_settings_;
  /// One for each channel of a pair.
  std::array<std::unique_ptr<FftWorkInfo>, 2> fft_work_;
  /// Measures the second channel of a pair; started with the first pair.
  std::unique_ptr<Worker> second_channel_;
};

}  // namespace korvane
