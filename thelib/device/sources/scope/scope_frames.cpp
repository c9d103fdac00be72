// From a board's block to the owner's frame, and the notices that stand in for frames.

#include <algorithm>

#include "device/sources/scope/scope_source.h"

namespace korvane {

// False when the source was stopped or started again meanwhile: whoever did that has seen to the next capture.
bool BasicSbqUsbWave::Emit(Lock& lock, WaveUpdateMsg& frame) {
  if (frame.channels.empty()) return true;
  const std::uint64_t run = run_;
  lock.unlock();
  sink_(frame);
  lock.lock();
  return run == run_;
}

bool BasicSbqUsbWave::EmitForOpenChannels(Lock& lock, ChannelStatus status) {
  WaveUpdateMsg notice = status == ChannelStatus::kSingleDone ? WaveUpdateMsg::BoardNotice(IsRolling())
                                                              : WaveUpdateMsg(SourceKind::kBoard);
  for (const int id : kChannels) {
    if (ChannelOf(id).on) notice.AddChannel(status, id);
  }
  return Emit(lock, notice);
}

bool BasicSbqUsbWave::EmitForFirstChannel(Lock& lock, ChannelStatus status) {
  // With the settings in force, which the windows show while the board waits and sends no frame.
  WaveUpdateMsg notice(MakeHeader(1), SampleFormat::kNone, {});
  notice.AddChannel(status, ChannelOf(kChannel1).on ? kChannel1 : kChannel2);
  return Emit(lock, notice);
}

void BasicSbqUsbWave::ServeStopNotices(WaveUpdateMsg& frame) {
  for (const int id : kChannels) {
    if (!std::exchange(ChannelOf(id).stop_notice, false)) continue;
    frame.AddChannel(ChannelStatus::kStopped, id);
    if (traits_.starts_channels_singly) SendStop(id);
  }
}

void BasicSbqUsbWave::FinishStopping(Lock& lock) {
  WaveUpdateMsg notice(SourceKind::kBoard);
  ServeStopNotices(notice);
  if (!traits_.starts_channels_singly) SendStop(kAllChannels);
  Emit(lock, notice);
}

void BasicSbqUsbWave::TakeBlock(Lock& lock, BlockBytes block) {
  if (frame_ahead_) DeliverFrameAhead(lock);
  if (!IsCaptureSent()) return;  // An earlier run asked for it.
  capture_state_ = CaptureState::kNone;
  lost_blocks_ = 0;
  if (!running_) return FinishStopping(lock);

  if (roll_mode_ && traits_.skips_first_roll_block && !CountRollFrame()) {
    // It was taken before the board had settled on the new settings.
    WaveUpdateMsg notice = WaveUpdateMsg::BoardNotice(true);
    for (const int id : kChannels) notice.AddChannel(ChannelStatus::kCleared, id);
    if (Emit(lock, notice)) RequestCapture();
    return;
  }
  DeliverFrame(lock, Unpack(block, capture_), block);
}

// False for the first block of a trace.
bool BasicSbqUsbWave::CountRollFrame() {
  roll_frame_count_ = std::min(roll_frame_count_ + 1, 2);
  return roll_frame_count_ > 1;
}

void BasicSbqUsbWave::DeliverFrame(Lock& lock, const Samples& samples, BlockBytes block) {
  if (MayFollowBeforeMeasuring(samples, block)) return FollowBeforeMeasuring(lock, *Calibrate(samples));
  const std::array<Measurements, 2> previous = {channels_[0].record.measured, channels_[1].record.measured};
  std::optional<WaveUpdateMsg> frame = Measure(samples);
  if (!frame) return RequestCapture();
  if (auto_setup_on_) return AutoSetupStep(lock, previous);

  if (paused_) {
    acquire_pending_ = true;
    EmitForOpenChannels(lock, ChannelStatus::kSingleDone);
  } else if (DropFrame(frame->trigger)) {
    if (EmitForFirstChannel(lock, ChannelStatus::kWaitingForTrigger)) UpdateTimebase(frame_counter_ == 2);
  } else {
    PublishFrame(lock, *frame);
  }
}

std::optional<WaveUpdateMsg> BasicSbqUsbWave::Measure(const Samples& samples) {
  std::optional<Unmeasured> frame = Calibrate(samples);
  if (!frame) return std::nullopt;
  return MeasureCalibrated(*frame);
}

std::optional<BasicSbqUsbWave::Unmeasured> BasicSbqUsbWave::Calibrate(const Samples& samples) {
  const bool first_on = channels_[0].on;
  const bool second_on = channels_[1].on && !samples.channel1_only;
  if (samples.bytes.empty() || (!first_on && !second_on)) return std::nullopt;

  std::span<std::byte> bytes = std::as_writable_bytes(samples.bytes);
  // The board sends both channels, whichever is on.
  if (first_on != second_on && !samples.channel1_only) {
    bytes = ExtractChannel(bytes, first_on ? 0 : 1, samples.format);
  }
  Unmeasured unmeasured{
      .frame = {MakeHeader(first_on + second_on), samples.format, bytes}, .bytes = bytes, .run = run_};
  WaveUpdateMsg& frame = unmeasured.frame;
  frame.frame_number = frame_counter_;
  frame.bytes_per_channel = static_cast<std::uint32_t>(frame.sample_count());
  for (const int id : kChannels) {
    if (!(id == kChannel1 ? first_on : second_on)) continue;
    WaveChannelInfo& record = ChannelOf(id).record;
    record.status = StatusOfFrame(frame_counter_);
    record.SetCalibration(Adjusted(id, BoardCalibration(id)));
    unmeasured.records[id == kChannel1 ? 0 : 1] = record;
  }
  return unmeasured;
}

// The rate, ranges and gains in force may have changed since the capture: the frame keeps those it was taken with.
WaveUpdateMsg BasicSbqUsbWave::MeasureCalibrated(Unmeasured& unmeasured) {
  WaveUpdateMsg& frame = unmeasured.frame;
  auto& [first, second] = unmeasured.records;
  if (first && second) {
    MeasureDualChannel(frame.format, unmeasured.bytes, frame.sample_rate, *first, *second, MeasureLimits());
  } else {
    MeasureSingleChannel(frame.format, unmeasured.bytes, frame.sample_rate, first ? *first : *second, MeasureLimits());
  }
  // They have just looked for the trigger in software.
  if (frame.trigger.kind == TriggerKind::kSoftware) frame.trigger = trigger();
  frame.trigger.position = std::min<std::uint64_t>(frame.trigger.position, frame.sample_count() - 1);
  const bool same_run = unmeasured.run == run_;
  for (std::size_t index = 0; index < unmeasured.records.size(); ++index) {
    if (!unmeasured.records[index]) continue;
    if (same_run) channels_[index].record = *unmeasured.records[index];
    frame.AddChannelCopy(*unmeasured.records[index]);
  }
  for (const WaveChannelInfo& stop : unmeasured.stops.channels) frame.AddChannelCopy(stop);
  return std::move(frame);
}

bool BasicSbqUsbWave::MayFollowBeforeMeasuring(const Samples& samples, BlockBytes block) const {
  // A block that comes as a reply is not read after a wait, in which the frame would be handed over.
  if (!display_query_ || !auto_reacquire_ || capture_.bytes == 0) return false;
  if (auto_setup_on_ || paused_ || settings_changed_) return false;
  // A software trigger is found by the measurements, and the thresholds of some counters are made from them.
  if (!IsBoardTrigger() || SendsCounterThresholds()) return false;
  const TriggerParaInfo settings = trigger();
  if ((settings.mode == TriggerMode::kSingle && settings.found) || DropFrame(settings)) return false;
  if (samples.bytes.empty() || (!channels_[0].on && !(channels_[1].on && !samples.channel1_only))) return false;
  // The board reads the next block into its own: the samples must lie elsewhere.
  const std::less<> before;
  return before(samples.bytes.data() + samples.bytes.size(), block.data() + 1) ||
         before(block.data() + block.size(), samples.bytes.data() + 1);
}

void BasicSbqUsbWave::FollowBeforeMeasuring(Lock& lock, Unmeasured frame) {
  for (const int id : kChannels) {
    if (std::exchange(ChannelOf(id).start_pending, false) && traits_.starts_channels_singly) SendChannelStart(id);
  }
  ServeStopNotices(frame.stops);
  frame_ahead_ = std::move(frame);

  const std::uint64_t run = run_;
  const DisplayQuery query = display_query_;
  lock.unlock();
  const std::optional<DisplayRange> display = query();
  lock.lock();
  // Stopped meanwhile, the source asks for nothing more, and the frame goes out with whatever is sent next.
  if (run != run_) return;
  if (display) {
    SetDisplayRange(*display);
    if (frame_ahead_) {
      frame_ahead_->counted = true;
      ++frame_counter_;
    }
  } else if (frame_ahead_ && !DeliverFrameAhead(lock)) {
    return;
  }
  UpdateTimebase(frame_counter_ == 2);
}

bool BasicSbqUsbWave::DeliverFrameAhead(Lock& lock) {
  Unmeasured unmeasured = std::move(*frame_ahead_);
  frame_ahead_.reset();
  WaveUpdateMsg frame = MeasureCalibrated(unmeasured);
  if (!Emit(lock, frame)) return false;
  SetDisplayRange(frame.display_range);
  if (!unmeasured.counted && unmeasured.run == run_) ++frame_counter_;
  return true;
}

void BasicSbqUsbWave::WhileCapturing() {
  Lock lock(mutex_);
  if (frame_ahead_) DeliverFrameAhead(lock);
}

FrameHeader BasicSbqUsbWave::MakeHeader(int channel_count) const {
  return {.sample_rate = sample_rate_,
          .interpolation_frequency = interpolation_frequency_,
          .channel_count = static_cast<std::uint16_t>(channel_count),
          .bits_per_sample = static_cast<std::uint16_t>(section().sample_bits),
          .settings_changed = settings_changed_,
          .roll_mode = IsRolling(),
          .trigger = trigger(),
          .frequency_counter = frequency_counter()};
}

bool BasicSbqUsbWave::DropFrame(const TriggerParaInfo& trigger) const {
  if (frame_counter_ == 1 || trigger.found) return false;
  return (trigger.mode == TriggerMode::kNormal && traits_.drops_untriggered_in_normal) ||
         (trigger.mode == TriggerMode::kSingle && traits_.drops_untriggered_in_single);
}

void BasicSbqUsbWave::PublishFrame(Lock& lock, WaveUpdateMsg& frame) {
  const bool single_done = frame.trigger.mode == TriggerMode::kSingle && frame.trigger.found;
  settings_changed_ = false;
  for (const int id : kChannels) {
    if (std::exchange(ChannelOf(id).start_pending, false) && traits_.starts_channels_singly) SendChannelStart(id);
  }
  ServeStopNotices(frame);
  if (!Emit(lock, frame)) return;

  SetDisplayRange(frame.display_range);
  ++frame_counter_;
  // An automatic setup that began meanwhile has left the mode "Single".
  if (!single_done || auto_setup_on_) return UpdateTimebase(frame_counter_ == 2);
  paused_ = single_shot_ = acquire_pending_ = true;
  EmitForOpenChannels(lock, ChannelStatus::kSingleDone);
}

void BasicSbqUsbWave::NoteBoardTrigger(std::uint64_t position, std::uint32_t level_code) {
  SetTriggerResult(true, position);
  // The board rounds the level that an automatic setup has chosen.
  if (settings_changed_) SetLevelFromCode(level_code);
}

void BasicSbqUsbWave::NoteNoTriggerYet(Lock& lock) {
  if (frame_ahead_) DeliverFrameAhead(lock);
  if (!IsCaptureSent()) return;
  if (!running_) return FinishStopping(lock);
  SendCommand(kAllChannels, CommandCode::kKeepWaiting);
  WaveUpdateMsg notice(MakeHeader(1), SampleFormat::kNone, {});
  notice.AddChannel(ChannelStatus::kWaitingForTrigger, ChannelOf(kChannel1).on ? kChannel1 : kChannel2);
  if (!Emit(lock, notice)) return;
  SetDisplayRange(notice.display_range);
  UpdateChannelRanges(false);
}

}  // namespace korvane
