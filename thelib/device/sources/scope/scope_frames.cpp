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
  if (!IsCaptureSent()) return;  // An earlier run asked for it.
  capture_state_ = CaptureState::kNone;
  if (!running_) return FinishStopping(lock);

  if (roll_mode_ && traits_.skips_first_roll_block && !CountRollFrame()) {
    // It was taken before the board had settled on the new settings.
    WaveUpdateMsg notice = WaveUpdateMsg::BoardNotice(true);
    for (const int id : kChannels) notice.AddChannel(ChannelStatus::kCleared, id);
    if (Emit(lock, notice)) RequestCapture();
    return;
  }
  DeliverFrame(lock, Unpack(block, capture_));
}

// False for the first block of a trace.
bool BasicSbqUsbWave::CountRollFrame() {
  roll_frame_count_ = std::min(roll_frame_count_ + 1, 2);
  return roll_frame_count_ > 1;
}

void BasicSbqUsbWave::DeliverFrame(Lock& lock, const Samples& samples) {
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
  const bool first_on = channels_[0].on;
  const bool second_on = channels_[1].on && !samples.channel1_only;
  if (samples.bytes.empty() || (!first_on && !second_on)) return std::nullopt;

  const auto calibrated = [this](int id) -> WaveChannelInfo& {
    WaveChannelInfo& record = ChannelOf(id).record;
    record.status = StatusOfFrame(frame_counter_);
    record.SetCalibration(Adjusted(id, BoardCalibration(id)));
    return record;
  };
  std::span<std::byte> bytes = std::as_writable_bytes(samples.bytes);
  if (first_on && second_on) {
    MeasureDualChannel(samples.format, bytes, sample_rate_, calibrated(kChannel1), calibrated(kChannel2),
                       MeasureLimits());
  } else {
    // The board sends both channels, whichever is on.
    if (!samples.channel1_only) bytes = ExtractChannel(bytes, first_on ? 0 : 1, samples.format);
    MeasureSingleChannel(samples.format, bytes, sample_rate_, calibrated(first_on ? kChannel1 : kChannel2),
                         MeasureLimits());
  }

  WaveUpdateMsg frame(MakeHeader(first_on + second_on), samples.format, bytes);
  frame.frame_number = frame_counter_;
  frame.bytes_per_channel = static_cast<std::uint32_t>(frame.sample_count());
  frame.trigger.position = std::min<std::uint64_t>(frame.trigger.position, frame.sample_count() - 1);
  if (first_on) frame.AddChannelCopy(channels_[0].record);
  if (second_on) frame.AddChannelCopy(channels_[1].record);
  return frame;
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
