// How rate, ranges and gains follow the display, or during an automatic setup the signal.

#include <algorithm>
#include <cmath>

#include "device/sources/scope/scope_source.h"
#include "platform/numbers.h"

namespace korvane {
namespace {

constexpr double kRollOnSpanNs = 8e8;
constexpr double kRollOffSpanNs = 5e8;
constexpr double kSamplesPerSpan = 5000;
constexpr double kDivisionsPerWindow = 10;
constexpr int kMostAutoSetupPasses = 9;
constexpr double kFrequencyAgreement = 0.05;

VoltRange WindowOf(const DisplayRange& display, int channel) { return display.volts[channel == kChannel1 ? 0 : 1]; }

/// Without a waveform window there is nothing to follow, and the board keeps what it has.
bool IsShown(const DisplayRange& display) { return display != DisplayRange{}; }

/// Before probe, zoom and bias.
double InputVolts(const WaveChannelInfo& record, double code) {
  return code * record.calibration.gain + record.calibration.offset;
}

}  // namespace

std::uint32_t BasicSbqUsbWave::RateForTimeSpan(double span_ns) const {
  constexpr double kSamplesPerSpanWhenDecimating = 500;
  return RateForSamplesInSpan(rates_, traits_.decimates ? kSamplesPerSpanWhenDecimating : kSamplesPerSpan, span_ns);
}

std::uint32_t BasicSbqUsbWave::PickRateForFrequency(const FrequencyReading& reading) const {
  return RateForFrequency(rates_, sample_rate_, reading, 1);
}

void BasicSbqUsbWave::UpdateTimebase(bool force) {
  const DisplayRange display = display_range();
  const double span_ns = display.end_ns - display.start_ns;
  UpdateRollMode(span_ns);
  const std::uint32_t fitting = IsShown(display) ? RateForTimeSpan(span_ns) : sample_rate_;
  const std::uint32_t rate = roll_mode_ ? GetLowestRate() : rate_fixed_ ? manual_rate_ : fitting;
  if (rate != sample_rate_ || (force && !roll_mode_ && !rate_fixed_)) SendSampleRate(rate);

  if (UpdateChannelRanges(force)) roll_frame_count_ = 0;
  if (SendsCounterThresholds()) SendFrequencyThresholds();
  if (auto_reacquire_) RequestCapture();
}

bool BasicSbqUsbWave::SendsCounterThresholds() const {
  const int version = info().header.version;
  return traits_.has_counter && (version == 9 || (version == 10 && !HasTriggerSensitivity()));
}

void BasicSbqUsbWave::UpdateRollMode(double span_ns) {
  const bool long_span = roll_mode_ ? span_ns > kRollOffSpanNs : span_ns >= kRollOnSpanNs;
  const bool roll = traits_.has_roll_mode && !rate_fixed_ && !auto_setup_on_ && long_span;
  if (roll == roll_mode_) return;
  roll_mode_ = roll;
  roll_mode_unsent_ = true;
  roll_frame_count_ = 0;
}

bool BasicSbqUsbWave::UpdateChannelRanges(bool force_gain) {
  const DisplayRange display = display_range();
  bool changed = false;
  for (const int id : kChannels) {
    const Channel& channel = ChannelOf(id);
    if (!channel.on || !front_end(id).HasRanges()) continue;
    const int probe = adjustment(id).probe_factor;
    const std::size_t range = channel.fixed_range.value_or(
        IsShown(display) ? front_end(id).RangeForWindow(WindowOf(display, id), probe) : channel.range);
    if (range == channel.range) continue;
    SendChannelRange(id, range);
    changed = true;
  }
  for (const int id : kChannels) {
    const Channel& channel = ChannelOf(id);
    if (!channel.on || !front_end(id).HasGains()) continue;
    const int probe = adjustment(id).probe_factor;
    const std::size_t gain = channel.fixed_gain.value_or(
        IsShown(display) ? front_end(id).GainForWindow(channel.range, WindowOf(display, id), probe) : channel.gain);
    if (gain == channel.gain && !force_gain) continue;
    SendChannelGain(id, gain);
    changed = true;
  }
  if (UpdateHysteresis() && HasTriggerSensitivity()) SendTriggerHysteresis();
  return changed && roll_mode_;
}

bool BasicSbqUsbWave::UpdateHysteresis() {
  const DisplayRange display = display_range();
  bool changed = false;
  UpdateTrigger([&](TriggerParaInfo& trigger) {
    const VoltRange window = WindowOf(display, trigger.source_channel());
    const double volts = (window.high - window.low) / kDivisionsPerWindow * trigger.sensitivity_div;
    changed = std::exchange(trigger.hysteresis_volts, volts) != volts;
  });
  return changed;
}

void BasicSbqUsbWave::SendFrequencyThresholds() {
  const bool second = channels_[1].on && (!channels_[0].on || trigger().source == TriggerSource::kCh2);
  const Measurements& codes = channels_[second ? 1 : 0].record.measured;
  const MeasureSettings settings = measure_settings();
  const auto toward = [&](double extreme) {
    const double code = codes.mean + (extreme - codes.mean) * settings.sensitivity;
    return static_cast<std::uint32_t>(Truncate<std::int32_t>(code));
  };
  SendPayload(kAllChannels, CommandCode::kCounterThresholds, std::uint8_t{settings.enhanced_detector},
              toward(codes.minimum), toward(codes.maximum), toward(codes.mean), toward(codes.mean));
}

void BasicSbqUsbWave::StartAutoSetup() {
  const Lock lock(mutex_);
  if (auto_setup_on_ || !running_) return;
  auto_setup_on_ = true;
  auto_setup_pass_ = 0;
  settings_changed_ = false;
  SourceWave::SetTriggerMode(TriggerMode::kAuto);
  if (std::exchange(roll_mode_, false)) SendRollMode();
  if (IsBoardTrigger()) SendTriggerMode();
  Pause(false);
}

void BasicSbqUsbWave::AutoSetupStep(Lock& lock, const std::array<Measurements, 2>& previous) {
  if (++auto_setup_pass_ == 1) {
    if (!EmitForOpenChannels(lock, ChannelStatus::kCleared)) return;
    BeginAutoSetup();
  } else if (RefineAutoSetup(previous) || auto_setup_pass_ >= kMostAutoSetupPasses) {
    EndAutoSetup();
  }
  if (EmitForFirstChannel(lock, ChannelStatus::kAutoSetup) && auto_reacquire_) RequestCapture();
}

void BasicSbqUsbWave::BeginAutoSetup() {
  for (const int id : kChannels) {
    if (ChannelOf(id).on && front_end(id).HasRanges()) SendChannelRange(id, front_end(id).LastRange());
  }
  for (const int id : kChannels) {
    Channel& channel = ChannelOf(id);
    if (channel.on && front_end(id).HasGains()) SendChannelGain(id, channel.fixed_gain.value_or(0));
    channel.record.ResetMeasurements();
  }
  const std::uint32_t rate = rate_fixed_ ? manual_rate_ : GetHighestRate();
  if (rate != sample_rate_) SendSampleRate(rate);
}

// True when the settings have settled.
bool BasicSbqUsbWave::RefineAutoSetup(const std::array<Measurements, 2>& previous) {
  bool gains_kept = true;
  bool valid = false;
  for (const int id : kChannels) {
    const Channel& channel = ChannelOf(id);
    if (!channel.on) continue;
    const WaveChannelInfo& record = channel.record;
    valid |= record.measured.frequency_valid;

    const ChannelFrontEnd input = front_end(id);
    const double divider = input.RangeFactor(channel.range);
    const VoltRange extremes{InputVolts(record, record.measured.minimum) / divider,
                             InputVolts(record, record.measured.maximum) / divider};
    const std::size_t gain = channel.fixed_gain.value_or(input.PickGainForExtremes(channel.gain, extremes));
    if (gain == channel.gain) continue;
    SendChannelGain(id, gain);
    gains_kept = false;
  }

  // The faster signal decides; a channel without a period counts only when neither has one.
  double hz = 0;
  double previous_hz = 0;
  for (std::size_t i = 0; i < channels_.size(); ++i) {
    const Measurements& measured = channels_[i].record.measured;
    if (!channels_[i].on || measured.frequency_valid != valid) continue;
    hz = std::max(hz, measured.fft_frequency_hz);
    previous_hz = std::max(previous_hz, previous[i].fft_frequency_hz);
  }
  const FrequencyReading reading{Truncate<std::uint32_t>(hz), Truncate<std::uint32_t>(previous_hz), valid};
  const std::uint32_t rate = rate_fixed_ ? manual_rate_ : PickRateForFrequency(reading);
  if (rate != sample_rate_) SendSampleRate(rate);
  return gains_kept && valid && std::abs(previous_hz - hz) <= kFrequencyAgreement * hz;
}

void BasicSbqUsbWave::EndAutoSetup() {
  auto_setup_on_ = false;
  settings_changed_ = true;
  if (channels_[0].on != channels_[1].on) {
    SourceWave::SetTriggerSource(channels_[0].on ? TriggerSource::kCh1 : TriggerSource::kCh2);
    if (IsBoardTrigger()) SendTriggerSource();
  }
  SetLevelFromCode(LevelRecord().measured.mean);
  if (IsBoardTrigger()) SendTriggerLevel();
}

const WaveChannelInfo& BasicSbqUsbWave::LevelRecord() const {
  return channels_[channels_[0].on && trigger().source == TriggerSource::kCh1 ? 0 : 1].record;
}

void BasicSbqUsbWave::SetLevelFromCode(double code) {
  const WaveChannelInfo& record = LevelRecord();
  const double volts = InputVolts(record, code) * record.calibration.probe_factor;
  // Codes are never inverted, whereas a level is turned over on its way to a board.
  const double level = std::clamp(volts, kTriggerLevelLimits.low, kTriggerLevelLimits.high);  // as a typed one
  SourceWave::SetTriggerLevel(IsBoardTrigger() && record.calibration.invert ? -level : level);
}

}  // namespace korvane
