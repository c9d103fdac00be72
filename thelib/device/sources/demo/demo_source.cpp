#include "device/sources/demo/demo_source.h"

#include <algorithm>

#include "platform/worker.h"

namespace korvane {
namespace {

constexpr double kVoltsPerCode = 0.001;
constexpr std::uint16_t kBitsPerSample = 32;
constexpr std::chrono::seconds kStopTimeout{3};
constexpr std::array kChannels{kChannel1, kChannel2};

}  // namespace

CSbqYanshiWave::CSbqYanshiWave(WaveUpdateCallback callback)
    : callback_(std::move(callback)), thread_([this](const std::stop_token& stop) { Run(stop); }) {}

CSbqYanshiWave::~CSbqYanshiWave() {
  for (const int channel : kChannels) StopChannel(channel);
}

void CSbqYanshiWave::StartChannel(int channel) {
  const std::lock_guard lock(mutex_);
  if (!state_.running()) state_.frame_number = 1;
  state_.channels[IndexOf(channel)] = {.running = true, .just_started = true};
  changed_.notify_all();
}

void CSbqYanshiWave::StopChannel(int channel) {
  std::unique_lock lock(mutex_);
  ChannelState& stopped = state_.channels[IndexOf(channel)];
  if (!stopped.running) return;
  stopped = {.just_stopped = true};
  changed_.notify_all();
  if (std::this_thread::get_id() == thread_.get_id()) return;
  changed_.wait_for(lock, kStopTimeout,
                    [this] { return state_.running() || (!state_.stop_pending() && !delivering_); });
}

bool CSbqYanshiWave::IsRunning(int channel) const {
  const std::lock_guard lock(mutex_);
  return state_.channels[IndexOf(channel)].running;
}

void CSbqYanshiWave::SetSampleRate(std::uint32_t hz) {
  const std::lock_guard lock(mutex_);
  state_.sample_rate = hz;
}

void CSbqYanshiWave::SetSamplesPerFrame(std::size_t count) {
  const std::lock_guard lock(mutex_);
  state_.samples_per_frame = std::max<std::size_t>(count, 1);
}

void CSbqYanshiWave::SetPeriod(std::chrono::milliseconds period) {
  const std::lock_guard lock(mutex_);
  period_ = period;
  changed_.notify_all();
}

std::uint32_t CSbqYanshiWave::sample_rate() const {
  const std::lock_guard lock(mutex_);
  return state_.sample_rate;
}

std::size_t CSbqYanshiWave::samples_per_frame() const {
  const std::lock_guard lock(mutex_);
  return state_.samples_per_frame;
}

std::chrono::milliseconds CSbqYanshiWave::period() const {
  const std::lock_guard lock(mutex_);
  return period_;
}

void CSbqYanshiWave::Run(const std::stop_token& stop) {
  NameThisThread("demo source");
  while (const auto state = AwaitNextFrame(stop)) {
    if (callback_) Deliver(*state);
  }
}

std::optional<CSbqYanshiWave::State> CSbqYanshiWave::AwaitNextFrame(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  delivering_ = false;
  changed_.notify_all();

  changed_.wait(lock, stop, [this] { return state_.running() || state_.stop_pending(); });
  const auto since = std::chrono::steady_clock::now();
  for (bool interrupted = true; interrupted && state_.running() && !stop.stop_requested();) {
    const auto period = period_;
    interrupted =
        changed_.wait_until(lock, stop, since + period, [&] { return !state_.running() || period_ != period; });
  }
  if (stop.stop_requested()) return std::nullopt;

  const State state = state_;
  for (ChannelState& channel : state_.channels) channel = {.running = channel.running};
  ++state_.frame_number;
  delivering_ = true;
  return state;
}

void CSbqYanshiWave::Deliver(const State& state) {
  WaveUpdateMsg frame(SourceKind::kDemo);
  if (state.running()) Synthesise(state, frame);
  for (const int id : kChannels) {
    if (state.channels[IndexOf(id)].just_stopped) frame.AddChannel(ChannelStatus::kStopped, id);
  }
  callback_(frame);
}

void CSbqYanshiWave::Synthesise(const State& state, WaveUpdateMsg& frame) {
  for (const int id : kChannels) {
    const ChannelState& channel = state.channels[IndexOf(id)];
    frame.settings_changed |= channel.just_started || channel.just_stopped;
    if (!channel.running) continue;
    const ChannelAdjustment user = adjustment(id);
    frame.AddChannel(StatusOfFrame(state.frame_number), id)
        .SetCalibration({.gain = kVoltsPerCode, .invert = user.invert, .ac_coupled = user.ac_coupled});
    SetTriggerLevel(waves(id).offset_mv() / 1000.0);
  }

  const std::size_t lanes = frame.channels.size();
  channel_samples_.resize(state.samples_per_frame);
  frame_samples_.resize(lanes * state.samples_per_frame);
  for (std::size_t lane = 0; lane < lanes; ++lane) {
    waves(frame.channels[lane].id).Generate(state.sample_rate, channel_samples_);
    for (std::size_t i = 0; i < channel_samples_.size(); ++i) frame_samples_[i * lanes + lane] = channel_samples_[i];
  }

  frame.frame_number = state.frame_number;
  frame.sample_rate = frame.interpolation_frequency = state.sample_rate;
  frame.bytes_per_channel = static_cast<std::uint32_t>(std::span(channel_samples_).size_bytes());
  frame.channel_count = static_cast<std::uint16_t>(lanes);
  frame.bits_per_sample = kBitsPerSample;
  frame.format = SampleFormat::kInt32;
  frame.samples = std::span(frame_samples_);
  MeasureFrame(frame, measure_settings().ForCodes());
}

}  // namespace korvane
