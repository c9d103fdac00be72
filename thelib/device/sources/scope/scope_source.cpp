// Channels, settings and commands. Frames are made in scope_frames.cpp, and scope_ranging.cpp follows the display.

#include "device/sources/scope/scope_source.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"

namespace korvane {
namespace {

std::uint32_t Millivolts(double volts) {
  return static_cast<std::uint32_t>(TruncateTolerant<std::int32_t>(volts * 1000));
}

// A board that loses so many blocks in a row is given up on.
constexpr int kMostLostBlocks = 3;

std::optional<std::size_t> AtMost(std::optional<std::size_t> index, std::size_t last) {
  return index > last ? last : index;
}

}  // namespace

BasicSbqUsbWave::BasicSbqUsbWave(ScopeSetup setup, const Traits& traits)
    : BasicHsfSbqUsbWave0(std::move(setup.device), setup.info, BoardPart::kScope),
      SourceWave(setup.info->scope->trigger_style_mask != 0 ? TriggerKind::kBoard : TriggerKind::kSoftware),
      sample_rate_(section().rates.back()),
      manual_rate_(sample_rate_),
      sink_(std::move(setup.sink)),
      traits_(traits),
      rates_(traits.decimates ? WithDecimatedRates(section().rates) : section().rates),
      interpolation_frequency_(info().GetModelValue()) {
  for (const int id : kChannels) ChannelOf(id) = {.range = front_end(id).LastRange(), .record = {.id = id}};
  UpdateTrigger([&](TriggerParaInfo& trigger) { trigger.front_percent = traits.front_percent; });
  SetFrequencyCounter({.present = traits.has_counter});
}

void BasicSbqUsbWave::Shutdown() {
  Lock lock(mutex_);
  if (frame_ahead_) DeliverFrameAhead(lock);
  WaveUpdateMsg notice = EndAllChannels();
  if (IsStartWaiting()) RequestClose();
  if (!notice.channels.empty()) StopCapture(notice.channels);
  lock.unlock();
  Detach();
  if (!notice.channels.empty()) sink_(notice);
}

void BasicSbqUsbWave::StopCapture(const ChannelList& channels) {
  DropWaitingCommands();
  if (!traits_.starts_channels_singly) return SendStop(kAllChannels);
  for (const WaveChannelInfo& channel : channels) SendStop(channel.id);
}

void BasicSbqUsbWave::OnBoardLost() {
  Lock lock(mutex_);
  if (frame_ahead_) DeliverFrameAhead(lock);
  WaveUpdateMsg notice = EndAllChannels();
  RequestClose();
  Emit(lock, notice);
}

WaveUpdateMsg BasicSbqUsbWave::EndAllChannels() {
  WaveUpdateMsg notice(SourceKind::kBoard);
  for (Channel& channel : channels_) {
    if (channel.on || channel.stop_notice) notice.AddChannel(ChannelStatus::kStopped, channel.record.id);
    channel.on = channel.stop_notice = channel.start_pending = false;
  }
  running_ = paused_ = acquire_pending_ = false;
  capture_state_ = CaptureState::kNone;
  prepared_ = false;
  ++run_;
  return notice;
}

bool BasicSbqUsbWave::OpenChannel(int id) {
  const Lock lock(mutex_);
  Channel& channel = ChannelOf(id);
  if (channel.on) return true;
  roll_frame_count_ = 0;
  channel.start_pending = true;
  if (!IsAnyChannelOn() && !StartWhenReady([this] { Start(); })) {
    channel.start_pending = false;
    return false;
  }
  channel.on = true;
  channel.stop_notice = false;
  return true;
}

void BasicSbqUsbWave::Start() {
  ++run_;
  prepared_ = false;
  // A frame whose next capture was dropped with the other waiting packets goes out ahead of this run's first.
  capture_state_ = CaptureState::kNone;
  lost_blocks_ = 0;
  SendStartCommands();
  for (Channel& channel : channels_) channel.record.ResetMeasurements();
  running_ = true;
  frame_counter_ = 1;
  RequestCapture();
}

void BasicSbqUsbWave::CloseChannel(int id) {
  const Lock lock(mutex_);
  Channel& channel = ChannelOf(id);
  if (!std::exchange(channel.on, false)) return;
  channel.start_pending = false;
  channel.stop_notice = running_;
  if (IsAnyChannelOn()) return;
  if (!running_) return RequestClose();

  running_ = paused_ = acquire_pending_ = false;
  ++run_;
  // A board is stopped between two captures, so the stops go out when the next one ends.
  RequestCapture();
}

void BasicSbqUsbWave::OnStopAcknowledged() {
  const auto busy = [](const Channel& channel) { return channel.on || channel.stop_notice; };
  if (std::ranges::none_of(channels_, busy)) RequestClose();
}

void BasicSbqUsbWave::SetPaused(bool paused) {
  const Lock lock(mutex_);
  Pause(paused);
}

void BasicSbqUsbWave::TogglePause() {
  const Lock lock(mutex_);
  Pause(!paused_);
}

void BasicSbqUsbWave::Pause(bool paused) {
  if (!running_) return;
  paused_ = paused;
  single_shot_ = false;
  if (!paused && std::exchange(acquire_pending_, false)) RequestCapture();
}

void BasicSbqUsbWave::FixRange(int channel, std::optional<std::size_t> index) {
  Write(ChannelOf(channel).fixed_range, AtMost(index, front_end(channel).LastRange()));
}

void BasicSbqUsbWave::FixGain(int channel, std::optional<std::size_t> index) {
  Write(ChannelOf(channel).fixed_gain, AtMost(index, front_end(channel).LastGain()));
}

void BasicSbqUsbWave::SetSampleRate(std::uint32_t hz) {
  const Lock lock(mutex_);
  if (running_ && hz != 0 && hz != sample_rate_) SendSampleRate(hz);
}

void BasicSbqUsbWave::Acquire(std::chrono::milliseconds settle) {
  const Lock lock(mutex_);
  if (running_) RequestCapture(settle);
}

void BasicSbqUsbWave::SetFixedRange(int channel, std::int32_t lower_mv, std::int32_t upper_mv) {
  const VoltRange window{lower_mv / 1000.0, upper_mv / 1000.0};
  const int probe = adjustment(channel).probe_factor;
  const ChannelFrontEnd inputs = front_end(channel);
  const std::size_t range = inputs.RangeForWindow(window, probe);
  FixRange(channel, range);
  FixGain(channel, inputs.GainForWindow(range, window, probe));
}

void BasicSbqUsbWave::RequestCapture(std::chrono::milliseconds settle) {
  if (capture_state_ != CaptureState::kNone) return;
  if (roll_mode_unsent_) SendRollMode();
  capture_ = PlanCapture();
  capture_state_ = CaptureState::kQueued;
  const auto command = [this](auto... payload) {
    return MakeCommand(kAllChannels, CommandCode::kAcquire, capture_.value, payload...);
  };
  device().PushBackCommand(capture_.pre_trigger_pairs ? command(*capture_.pre_trigger_pairs) : command(),
                           {.bytes = capture_.bytes,
                            .pause = settle,
                            .delay = std::chrono::milliseconds(AcquireDelayMs(sample_rate_)),
                            .capture = CaptureTime()});
}

// A board looks ahead for its trigger as far as its capture lasts, before it takes the capture without one. In Normal
// mode it may wait for ever, and says so from time to time.
std::chrono::milliseconds BasicSbqUsbWave::CaptureTime() const {
  const double pairs = capture_.value != 0 ? capture_.value : static_cast<double>(BufferPairs());
  const std::uint32_t rate = traits_.decimates ? std::max(sample_rate_, kLowestStreamingRate) : sample_rate_;
  return 2 * std::chrono::ceil<std::chrono::milliseconds>(std::chrono::duration<double>(pairs / std::max(rate, 1U)));
}

// The block is asked for again, unless the board has lost too many.
void BasicSbqUsbWave::OnBlockLost() {
  Lock lock(mutex_);
  if (frame_ahead_) DeliverFrameAhead(lock);
  if (!IsCaptureSent()) return;
  capture_state_ = CaptureState::kNone;
  if (!running_) return FinishStopping(lock);
  // One that cannot say that it still waits for its trigger may be doing so.
  const bool may_wait = IsBoardTrigger() && trigger().mode != TriggerMode::kAuto && !SaysWhileItWaits();
  if (may_wait || ++lost_blocks_ < kMostLostBlocks) return RequestCapture();

  // As a stream that stalls ends: the channels go off, and the board is let go once they are stopped.
  WaveUpdateMsg notice = EndAllChannels();
  StopCapture(notice.channels);
  RequestClose();
  Emit(lock, notice);
}

void BasicSbqUsbWave::NoteCommandSent(CommandCode code) {
  if (code == CommandCode::kPrepare) prepared_ = true;
  if (code == CommandCode::kAcquire && prepared_) capture_state_ = CaptureState::kSent;
}

void BasicSbqUsbWave::OnSamples(std::span<std::uint8_t> block) {
  Lock lock(mutex_);
  TakeBlock(lock, block);
}

std::uint32_t BasicSbqUsbWave::GetTriggerStyleMask() const {
  return IsBoardTrigger() ? section().trigger_style_mask : SourceWave::GetTriggerStyleMask();
}

std::uint32_t BasicSbqUsbWave::GetTriggerSourceMask() const {
  return IsBoardTrigger() ? section().trigger_source_mask : SourceWave::GetTriggerSourceMask();
}

void BasicSbqUsbWave::SetTriggerMode(TriggerMode mode) {
  const Lock lock(mutex_);
  SourceWave::SetTriggerMode(mode);
  if (IsTriggerLive()) SendTriggerMode();
  // A pause that the user chose stays.
  if (single_shot_ && mode != TriggerMode::kSingle) Pause(false);
}

void BasicSbqUsbWave::SetTriggerStyle(TriggerStyle style) {
  const Lock lock(mutex_);
  SourceWave::SetTriggerStyle(style);
  if (IsTriggerLive()) SendTriggerStyle();
}

void BasicSbqUsbWave::SetTriggerSource(TriggerSource source) {
  const Lock lock(mutex_);
  SourceWave::SetTriggerSource(source);
  if (!IsTriggerLive()) return;
  SendTriggerSource();
  SendTriggerLevel();  // The other channel may have another probe.
}

void BasicSbqUsbWave::SetTriggerLevel(double volts) {
  const Lock lock(mutex_);
  SourceWave::SetTriggerLevel(
      std::isfinite(volts) ? std::clamp(volts, kTriggerLevelLimits.low, kTriggerLevelLimits.high) : 0.0);
  if (IsTriggerLive()) SendTriggerLevel();
}

void BasicSbqUsbWave::OnAdjusted(int channel, const ChannelAdjustment& before) {
  const Lock lock(mutex_);
  const ChannelAdjustment now = adjustment(channel);
  if (running_ && section().has_coupling && now.ac_coupled != before.ac_coupled) SendCoupling(channel);
  if (!IsTriggerLive() || channel != trigger().source_channel()) return;
  const bool new_probe = now.probe_factor != before.probe_factor;
  if (HasTriggerLevel() && (new_probe || now.invert != before.invert)) SendTriggerLevel();
  if (HasTriggerSensitivity() && new_probe) SendTriggerHysteresis();
}

ChannelCalibration BasicSbqUsbWave::BoardCalibration(int id) const {
  constexpr std::int32_t kHighest8BitCode = 255;
  const Channel& channel = ChannelOf(id);
  const ChannelFrontEnd input = front_end(id);
  const double scale = input.Scale(channel.range, channel.gain);
  return {.gain = input.VoltsPerCode() * scale,
          .offset = scale * section().adc_low_volts + input.OffsetVolts(channel.range, channel.gain),
          .highest_code = kHighest8BitCode,
          .lowest_code = 0};
}

void BasicSbqUsbWave::SendSampleRate(std::uint32_t hz) {
  sample_rate_ = hz;
  SendPayload(kAllChannels, CommandCode::kSampleRate, traits_.decimates ? std::max(hz, kLowestStreamingRate) : hz);
}

void BasicSbqUsbWave::SendChannelRange(int channel, std::size_t range) {
  ChannelOf(channel).range = range;
  SendPayload(channel, CommandCode::kRange, front_end(channel).RangeValue(range));
}

void BasicSbqUsbWave::SendChannelGain(int channel, std::size_t gain) {
  ChannelOf(channel).gain = gain;
  SendPayload(channel, CommandCode::kGain, front_end(channel).GainValue(gain));
}

void BasicSbqUsbWave::SendCoupling(int channel) {
  SendCommand(channel, CommandCode::kCoupling, adjustment(channel).ac_coupled);
}

void BasicSbqUsbWave::SendRollMode() {
  roll_mode_unsent_ = false;
  SendCommand(kAllChannels, CommandCode::kRollMode, roll_mode_);
}

void BasicSbqUsbWave::SendTriggerMode() {
  SendCommand(kAllChannels, CommandCode::kTriggerMode, static_cast<std::uint32_t>(trigger().mode));
}

void BasicSbqUsbWave::SendTriggerStyle() {
  SendCommand(kAllChannels, CommandCode::kTriggerStyle, static_cast<std::uint32_t>(trigger().style));
}

void BasicSbqUsbWave::SendTriggerSource() {
  SendCommand(kAllChannels, CommandCode::kTriggerSource, static_cast<std::uint32_t>(trigger().source));
}

void BasicSbqUsbWave::SendTriggerLevel() {
  const TriggerParaInfo settings = trigger();
  const ChannelAdjustment input = adjustment(settings.source_channel());
  const double volts = settings.level_volts / std::max(input.probe_factor, 1);
  SendCommand(kAllChannels, CommandCode::kTriggerLevel, Millivolts(input.invert ? -volts : volts));
}

void BasicSbqUsbWave::SendTriggerHysteresis() {
  const TriggerParaInfo settings = trigger();
  const int probe_factor = std::max(adjustment(settings.source_channel()).probe_factor, 1);
  SendCommand(kAllChannels, CommandCode::kTriggerHysteresis, Millivolts(settings.hysteresis_volts / probe_factor));
}

}  // namespace korvane
