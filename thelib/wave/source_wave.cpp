#include "wave/source_wave.h"

#include "platform/worker.h"
#include "wave/measure/measure_channel.h"
#include "wave/measure/soft_trigger.h"

namespace korvane {
namespace {

template <typename... Codes>
constexpr std::uint32_t MaskOf(Codes... codes) {
  return (static_cast<std::uint32_t>(codes) | ...);
}

/// The trigger looks at the signal at the probe's tip: zoom, bias and inversion only change its picture.
TriggerPoint FindTrigger(const TriggerParaInfo& trigger, const SampleRun& samples,
                         const ChannelCalibration& calibration) {
  const auto code_of = [&](double volts) {
    return (volts / calibration.probe_factor - calibration.offset) / calibration.gain;
  };
  const double level = code_of(trigger.level_volts);
  return FindSoftTrigger(trigger, samples, level, code_of(trigger.level_volts + trigger.hysteresis_volts) - level);
}

}  // namespace

SourceWave::SourceWave(TriggerKind trigger_kind)
    : trigger_{.kind = trigger_kind}, fft_work_{std::make_unique<FftWorkInfo>(), std::make_unique<FftWorkInfo>()} {}

SourceWave::~SourceWave() = default;

std::uint32_t SourceWave::GetTriggerStyleMask() const {
  return MaskOf(TriggerStyle::kRiseEdge, TriggerStyle::kFallEdge, TriggerStyle::kEdge);
}

std::uint32_t SourceWave::GetTriggerSourceMask() const { return MaskOf(TriggerSource::kCh1, TriggerSource::kCh2); }

void SourceWave::SetTriggerMode(TriggerMode mode) { Set(trigger_.mode, mode); }
void SourceWave::SetTriggerStyle(TriggerStyle style) { Set(trigger_.style, style); }
void SourceWave::SetTriggerSource(TriggerSource source) { Set(trigger_.source, source); }
void SourceWave::SetTriggerLevel(double volts) { Set(trigger_.level_volts, volts); }
void SourceWave::SetTriggerSensitivity(double divisions) { Set(trigger_.sensitivity_div, divisions); }
void SourceWave::SetTriggerOptionKind(std::uint8_t kind) { Set(trigger_.option_kind, kind); }
void SourceWave::SetTriggerOptionValue(std::uint32_t value) { Set(trigger_.option_value, value); }

void SourceWave::SetTriggerPulseWidth(std::uint32_t down_ns, std::uint32_t up_ns) {
  const std::lock_guard lock(settings_mutex_);
  trigger_.pulse_width_down_ns = down_ns;
  trigger_.pulse_width_up_ns = up_ns;
}

void SourceWave::SetTriggerFrontPercent(std::uint32_t percent) {
  Set(trigger_.front_percent, HasTriggerFrontPercent() ? percent : TriggerParaInfo::kDefaultFrontPercent);
}

void SourceWave::SetTriggerResult(bool found, std::uint64_t position) {
  const std::lock_guard lock(settings_mutex_);
  trigger_.found = found;
  trigger_.position = position;
}

ChannelCalibration SourceWave::Adjusted(int channel, ChannelCalibration range) const {
  const ChannelAdjustment user = adjustment(channel);
  range.zoom = user.zoom;
  range.bias = user.bias;
  range.probe_factor = user.probe_factor;
  range.invert = user.invert;
  range.ac_coupled = user.ac_coupled;
  return range;
}

void SourceWave::MeasureSingleChannel(SampleFormat format, std::span<const std::byte> samples,
                                      std::uint32_t sample_rate, WaveChannelInfo& channel,
                                      const AmplitudeLimits& limits) {
  Measure(format, samples, sample_rate, std::array{&channel}, limits);
}

void SourceWave::MeasureDualChannel(SampleFormat format, std::span<const std::byte> samples, std::uint32_t sample_rate,
                                    WaveChannelInfo& channel1, WaveChannelInfo& channel2,
                                    const AmplitudeLimits& limits) {
  Measure(format, samples, sample_rate, std::array{&channel1, &channel2}, limits);
}

void SourceWave::MeasureFrame(WaveUpdateMsg& frame, const AmplitudeLimits& limits) {
  ChannelList& channels = frame.channels;
  if (frame.channel_count == 2 && channels.size() >= 2) {
    MeasureDualChannel(frame.format, frame.samples.bytes(), frame.sample_rate, channels[0], channels[1], limits);
  } else if (frame.channel_count == 1 && !channels.empty()) {
    MeasureSingleChannel(frame.format, frame.samples.bytes(), frame.sample_rate, channels[0], limits);
  }
  frame.trigger = trigger();
}

void SourceWave::Measure(SampleFormat format, std::span<const std::byte> samples, std::uint32_t sample_rate,
                         std::span<WaveChannelInfo* const> channels, const AmplitudeLimits& limits) {
  const TriggerParaInfo settings = trigger();
  const std::size_t trigger_index = channels.size() == 1 ? 0 : IndexOf(settings.source_channel());
  const MeasureConditions common{.sample_rate = sample_rate, .limits = limits, .settings = measure_settings()};

  const auto measure = [&](std::size_t index) {
    WaveChannelInfo& channel = *channels[index];
    channel.ResetMeasurements();
    const SampleRun run(format, samples, channels.size(), index);
    if (run.empty()) return;

    MeasureConditions conditions = common;
    conditions.range = {static_cast<double>(channel.calibration.lowest_code),
                        static_cast<double>(channel.calibration.highest_code)};
    channel.measured = MeasureChannel(run, conditions, *fft_work_[index]);
    if (settings.kind == TriggerKind::kSoftware && index == trigger_index) {
      const TriggerPoint point = FindTrigger(settings, run, channel.calibration);
      SetTriggerResult(point.found, point.position);
    }
  };
  if (channels.size() == 1) return measure(0);
  RunSideBySide([&] { measure(0); }, [&] { measure(1); });
}

void SourceWave::RunSideBySide(const std::function<void()>& first, const std::function<void()>& second) {
  if (!second_channel_) second_channel_ = std::make_unique<Worker>("measure");
  // Whatever happens to `first`, `second` is over before what it refers to is gone.
  const struct Joined {
    Worker& worker;
    ~Joined() { worker.Flush(); }
  } joined{*second_channel_};
  second_channel_->Post([&second] { second(); });
  first();
}

}  // namespace korvane
