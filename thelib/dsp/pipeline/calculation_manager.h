#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "dsp/pipeline/calculation_settings.h"
#include "dsp/pipeline/correlation_result.h"
#include "dsp/pipeline/spectrum_result.h"
#include "dsp/pipeline/waveform_result.h"
#include "platform/subscription.h"

namespace korvane {

enum class ResultCode : std::uint32_t {
  kResult = 1024,   ///< A frame had samples or a notice for the source: see its record's status.
  kRemoved = 2048,  ///< The consumer was removed or its history reset: what it shows is void.
  /// No new frame: for a consumer that was added between frames, what the latest samples of its source give.
  kCaughtUp = 4096,
};

using FilterConsumer = std::function<void(ResultCode, const BoxingFilterInfo&)>;
using FftConsumer = std::function<void(ResultCode, const PinyuInfoEx&)>;
using CorrelationConsumer = std::function<void(ResultCode, const CorrelationInfo&)>;
/// Gets channels 1 and 2 when both have samples, and two nulls when a channel has stopped or was cleared.
using LisaruConsumer = std::function<void(const SbqCalMsg* channel1, const SbqCalMsg* channel2)>;
/// May write what its window shows, and returns true if that window is the active one. The last to do so decides.
using DisplayInfoCallback = std::function<bool(DisplayRange&)>;

/// The handle of a spectrum consumer.
class [[nodiscard]] FftSubscription {
 public:
  FftSubscription() = default;

  /// Removes the consumer.
  void Reset() { *this = {}; }
  explicit operator bool() const { return static_cast<bool>(subscription_); }

 private:
  friend class SbqCalCenterMng;

  Subscription subscription_;
  std::function<void()> reset_history_;
};

/// The calculation pipeline: takes frames from any source and hands waveforms, spectra and correlations to consumers.
///
/// Any thread may call it. Frames and requests are carried out in the order of the calls, on one thread of its own, on
/// which all callbacks run; what they are given is valid during the call only. A spectrum's only consumer may take its
/// bins then: see PinyuInfoEx::HandOverMagnitudes.
///
/// A consumer gets every frame posted after it was added. One added between frames gets first, with kCaughtUp, what the
/// latest samples of its source give, so that a file or a paused source is shown at once through a new filter. Ending
/// its subscription waits for the frame in progress, calls it once more with kRemoved, and then never again; so hold no
/// lock then that any callback takes. A subscription ended from inside a callback ends at once, without that last call.
/// Handles may outlive the manager, whose destruction calls no consumer.
class SbqCalCenterMng {
 public:
  SbqCalCenterMng();
  SbqCalCenterMng(const SbqCalCenterMng&) = delete;
  SbqCalCenterMng& operator=(const SbqCalCenterMng&) = delete;
  ~SbqCalCenterMng();

  /// Returns as soon as the source may go on: for a replayed frame (one with a name) when it is copied; for a live one
  /// when it also has its display range; for a live one whose settings changed when every consumer has seen it, so that
  /// the range is that of the refitted axes. Not for callbacks.
  void PostFrame(WaveUpdateMsg& frame);

  /// What the views would write into a live frame posted now, once the frames before it are through.
  DisplayRange DisplayRangeNow();

  /// Waits until all frames and requests so far are through.
  void Flush();
  /// The same, and then runs `task` while every consumer has seen the same frames. Not for callbacks.
  void RunBetweenFrames(const std::function<void()>& task);

  Subscription AddFilterConsumer(const FilteredSource& source, FilterConsumer consumer);
  FftSubscription AddFftConsumer(const FftRequest& request, FftConsumer consumer);
  Subscription AddCorrelationConsumer(const CorrelationRequest& request, CorrelationConsumer consumer);
  Subscription AddLisaruConsumer(LisaruConsumer consumer);
  /// `provider` is asked once per live frame.
  Subscription RegisterView(DisplayInfoCallback provider);

  /// For a consumer's callback: runs `notice` once all the consumers of the frame or request in progress have had their
  /// results, once however often it was asked for meanwhile, so that a view that several results feed hears of them
  /// together, and at the same moment as the others. Off the calculation thread it runs at once. `notice` must live as
  /// long as the consumer's subscription.
  void NoticeAfterResults(const std::function<void()>& notice);

  /// Restarts the consumer's average or peak hold, which it shares with those who asked for the same, and calls it with
  /// kRemoved.
  void ResetFftHistory(const FftSubscription& consumer);

  // Settings take effect with the next frame.
  CalculationSettings settings() const;
  void SetSmoothing(int channel, bool on);
  void SetInterpolationEnabled(bool on);
  void SetInterpolationMode(InterpolationMode mode);
  void SetInterpolationStartCount(int frames);
  void SetInterpolationSampleLimit(std::size_t samples);
  void SetFilterLengthLimit(std::size_t samples);
  void SetMeasureSettings(const MeasureSettings& settings);

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace korvane
