#pragma once

#include <atomic>
#include <functional>
#include <optional>

#include "scope/passfail/pass_fail_info.h"
#include "scope/readouts.h"
#include "scope/views/trace_names.h"
#include "scope/views/view_model.h"
#include "scope/views/waveform_fits.h"

namespace korvane {

/// What an oscilloscope plot prints around the traces.
struct WaveformReadouts {
  ChannelStatus run_state = ChannelStatus::kNone;
  int frame_counter = 0;  ///< Goes up while results arrive; 0 at a start and after a stop.
  TriggerParaInfo trigger;
  HardFreqInfo frequency_counter;
  PerMeasuredTrace<ViewMeasureInfo> measures{};
};

/// Whether a start on one channel takes a trace off the screen, given what feeds the trace and which channel does not
/// run. The professional edition drops whatever needs the other channel, math too.
bool NeedsChannel(WaveTrace trace, const FilteredSource& input, int absent_channel);
/// The knob edition drops the other channel's trace and keeps math.
bool IsChannelTrace(WaveTrace trace, const FilteredSource& input, int absent_channel);

/// Where the editions differ. All run on the calculation thread, under the model's lock.
struct WaveformHooks {
  /// The pass/fail test has met its stop condition.
  std::function<void()> on_test_stop;
  /// For each trace that is shown when a frame starts one channel alone.
  std::function<bool(WaveTrace, const FilteredSource&, int absent_channel)> drops_at_single_start = NeedsChannel;
  /// For each channel of a frame whose settings have changed.
  std::function<void(SharedAxes&, WaveTrace, const BoxingFilterInfo&)> fit_channel_axis = FitChannelAxis;
  /// For each result of such a frame.
  std::function<void(SharedAxes&, const BoxingFilterInfo&)> fit_time_axis = FitTimeAxis;
};

/// Feeds the tracks "CH1", "CH2", "Math" and "Ref" with the trigger at time 0, tests the frames against the pass/fail
/// mask, and tells the source which range is on the screen.
class WaveformModel : public ViewModel {
 public:
  WaveformModel(SbqCalCenterMng& calculation, std::function<void()> on_changed, WaveformHooks hooks);

  /// Sets what a trace shows; nothing takes it off. A change removes its track until the next frame.
  void SetSource(WaveTrace trace, const std::optional<FilteredSource>& source);
  /// A board takes its rate and gain from the axes of the active waveform view, or else from those of the newest.
  void SetActive(bool active) { active_ = active; }
  bool IsActive() const { return active_; }

  WaveformReadouts GetReadouts() const;
  /// The trigger of a board that has just been chosen, shown until its first frame brings its own: the last frame of
  /// the board before no longer says what the screen waits for.
  void ShowBoardTrigger(const TriggerParaInfo& trigger);
  SbqPassFailInfo& pass_fail() { return pass_fail_; }

 private:
  void OnFilterResult(WaveTrace trace, ResultCode code, const BoxingFilterInfo& result);
  bool OnDisplayRange(DisplayRange& range) const;

  void FollowRunState(const SbqCalMsg& record);
  void DropTracesOfOtherChannel(WaveTrace running);
  void Drop(WaveTrace trace, ChannelStatus status);
  /// Only a new frame is tested and may refit the axes.
  void ShowSamples(WaveTrace trace, const BoxingFilterInfo& result, bool new_frame);
  void WriteTrack(WaveTrace trace, const BoxingFilterInfo& result);
  void RunTest(WaveTrace channel);

  const WaveformHooks hooks_;
  SbqPassFailInfo pass_fail_;
  WaveformReadouts readouts_;
  bool rolling_ = false;
  std::atomic<bool> active_ = false;
  PerWaveTrace<std::optional<FilteredSource>> sources_;

  PerWaveTrace<Subscription> consumers_;
  Subscription display_range_;
};

}  // namespace korvane
