#include "scope/views/waveform_model.h"

namespace korvane {
namespace {

constexpr bool IsChannel(WaveTrace trace) { return trace == WaveTrace::kCh1 || trace == WaveTrace::kCh2; }

constexpr bool ShowsActivity(ChannelStatus status) {
  return status == ChannelStatus::kNextFrame || status == ChannelStatus::kWaitingForTrigger ||
         status == ChannelStatus::kAutoSetup || status == ChannelStatus::kCleared;
}

ViewMeasureInfo MeasureInfoOf(const BoxingFilterInfo& result) {
  const SbqCalMsg& record = result.record();
  return {.status = record.status,
          .sample_rate_hz = record.header.sample_rate,
          .bytes_per_channel = record.header.bytes_per_channel,
          .minimum = result.GetMinimum(),
          .maximum = result.GetMaximum(),
          .rms = result.GetRms(),
          .mean = result.GetMean(),
          .sdev = result.GetStdDev(),
          .cycle_rms = result.GetCycleRms(),
          .cycle_mean = result.GetCycleMean(),
          .cycle_sdev = result.GetCycleStdDev(),
          .range_bottom = record.range_bottom,
          .range_top = record.range_top,
          .top = result.GetTop(),
          .base = result.GetBase(),
          .interpolated = record.interpolated(),
          .frequency_hz = record.data.frequency_hz,
          .positive_duty = result.GetPositiveDuty(),
          .negative_duty = result.GetNegativeDuty(),
          .positive_width_ns = result.GetPositiveWidth(),
          .negative_width_ns = result.GetNegativeWidth(),
          .phase_degrees = record.data.phase_degrees,
          .ac_coupled = record.ac_coupled,
          .probe_factor = record.probe_factor};
}

}  // namespace

bool NeedsChannel(WaveTrace /*trace*/, const FilteredSource& input, int absent_channel) {
  return input.source.channel == absent_channel || input.source.operand == absent_channel;
}

bool IsChannelTrace(WaveTrace trace, const FilteredSource& input, int absent_channel) {
  return IsChannel(trace) && !input.source.is_math() && input.source.channel == absent_channel;
}

WaveformModel::WaveformModel(SbqCalCenterMng& calculation, std::function<void()> on_changed, WaveformHooks hooks)
    : ViewModel(calculation, std::move(on_changed)), hooks_(std::move(hooks)) {
  display_range_ = calculation_.RegisterView([this](DisplayRange& range) { return OnDisplayRange(range); });
}

void WaveformModel::SetSource(WaveTrace trace, const std::optional<FilteredSource>& source) {
  {
    const std::lock_guard lock(mutex_);
    if (std::exchange(sources_[trace], source) == source) return;
  }
  consumers_[trace].Reset();
  if (!source) return;
  consumers_[trace] =
      calculation_.AddFilterConsumer(*source, [this, trace](ResultCode code, const BoxingFilterInfo& result) {
        OnFilterResult(trace, code, result);
        Changed();
      });
}

WaveformReadouts WaveformModel::GetReadouts() const {
  const std::lock_guard lock(mutex_);
  return readouts_;
}

void WaveformModel::ShowBoardTrigger(const TriggerParaInfo& trigger) {
  {
    const std::lock_guard lock(mutex_);
    readouts_.trigger = trigger;
  }
  Changed();
}

void WaveformModel::OnFilterResult(WaveTrace trace, ResultCode code, const BoxingFilterInfo& result) {
  const std::lock_guard lock(mutex_);
  if (code == ResultCode::kRemoved) {
    Drop(trace, ChannelStatus::kStopped);
    return;
  }
  const SbqCalMsg& record = result.record();
  if (code == ResultCode::kCaughtUp) {
    // The frame on the screen once more, through what the trace is now set to: it is neither counted nor tested again.
    if (record.has_samples()) ShowSamples(trace, result, false);
    return;
  }
  const FrameHeader& header = record.header;
  FollowRunState(record);
  if (record.status == ChannelStatus::kFirstFrame && header.channel_count == 1 && IsChannel(trace)) {
    DropTracesOfOtherChannel(trace);
  }

  if (EndsTrace(record.status)) Drop(trace, record.status);
  if (record.has_samples()) ShowSamples(trace, result, true);

  if (record.has_samples() || record.status == ChannelStatus::kWaitingForTrigger) {
    const FreqCounterInfo& counter = header.frequency_counter;
    readouts_.trigger = header.trigger;
    readouts_.frequency_counter = {counter.present, counter.valid, counter.channel, counter.frequency_hz};
  }
  if (record.has_samples() && header.settings_changed) hooks_.fit_time_axis(axes_, result);
}

void WaveformModel::FollowRunState(const SbqCalMsg& record) {
  constexpr int kCounterLimit = 1'000'000;
  readouts_.run_state = record.status;
  readouts_.frame_counter = ShowsActivity(record.status) ? readouts_.frame_counter % kCounterLimit + 1 : 0;
  if (rolling_ == record.header.roll_mode) return;
  rolling_ = record.header.roll_mode;
  axes_.Change(RollModeChange{rolling_});
}

// Only what this frame cannot feed goes, so the order in which its results arrive does not matter.
void WaveformModel::DropTracesOfOtherChannel(WaveTrace running) {
  const int absent = running == WaveTrace::kCh1 ? kChannel2 : kChannel1;
  for (const WaveTrace trace : kMeasuredTraces) {
    const auto& input = sources_[trace];
    if (input && hooks_.drops_at_single_start(trace, *input, absent)) Drop(trace, ChannelStatus::kStopped);
  }
}

void WaveformModel::Drop(WaveTrace trace, ChannelStatus status) {
  store_.RemoveTrack(TraceName(trace));
  if (trace != WaveTrace::kRef) readouts_.measures[trace].Reset(status);
  // The count came with the frames: once neither channel runs, it is no longer what the board sees.
  if (!store_.HasTrack(TraceName(WaveTrace::kCh1)) && !store_.HasTrack(TraceName(WaveTrace::kCh2))) {
    readouts_.frequency_counter = {};
  }
}

void WaveformModel::ShowSamples(WaveTrace trace, const BoxingFilterInfo& result, bool new_frame) {
  WriteTrack(trace, result);
  if (trace != WaveTrace::kRef) readouts_.measures[trace] = MeasureInfoOf(result);
  if (!new_frame || !IsChannel(trace)) return;
  RunTest(trace);
  if (result.record().header.settings_changed) hooks_.fit_channel_axis(axes_, trace, result);
}

void WaveformModel::WriteTrack(WaveTrace trace, const BoxingFilterInfo& result) {
  const std::string_view name = TraceName(trace);
  const std::size_t length = result.GetLength();
  const std::uint64_t rate = result.GetSampleRate();
  const auto whole_frame = store_.Lock();
  if (result.record().flat_at_limit || length == 0 || rate == 0) {
    store_.RemoveTrack(name);
    return;
  }
  if (!KeepTrack(name, length, rate)) {
    const int channel = trace == WaveTrace::kMath ? 0 : result.key().source.channel;
    store_.AddTrack(std::string(name), length, {SampleFormat::kDouble, channel, rate}, 0, DurationNs(length, rate));
    store_.OrderTracks(kWaveTraceNames);
  }
  store_.WriteTrackTriggered(name, result.GetData(), static_cast<std::int64_t>(result.GetTriggerIndex()));
}

void WaveformModel::RunTest(WaveTrace channel) {
  if (pass_fail_.GetChannelName() != TraceName(channel)) return;
  const auto geometry = MaskGeometryOf(axes_.geometry(), TraceName(channel));
  if (geometry && pass_fail_.TestFrame(*geometry, store_) && hooks_.on_test_stop) hooks_.on_test_stop();
}

bool WaveformModel::OnDisplayRange(DisplayRange& range) const {
  const std::lock_guard lock(mutex_);
  const PlotGeometry& geometry = axes_.geometry();
  if (geometry.traces.empty()) return false;  // the window is still being built
  const auto volts = [&](WaveTrace channel) {
    const AxisRange shown = geometry.GetAxisRange(TraceName(channel)).value_or(AxisRange{});
    return VoltRange{shown.low, shown.high};
  };
  const AxisRange time = geometry.GetTimeAxisRange();
  range = {time.low, time.high, {volts(WaveTrace::kCh1), volts(WaveTrace::kCh2)}};
  return active_;
}

}  // namespace korvane
