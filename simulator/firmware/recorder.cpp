#include "simulator/firmware/recorder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "simulator/firmware/converter.h"
#include "simulator/firmware/inputs.h"
#include "simulator/firmware/streams.h"
#include "simulator/firmware/waveform.h"
#include "simulator/firmware/wire.h"

namespace korvane::simulator {
namespace {

constexpr std::uint8_t kSetChannelCount = 130;
constexpr std::uint32_t kEndless = std::numeric_limits<std::uint32_t>::max();
// Noise that repeated within a few samples would look like a pattern.
constexpr std::uint64_t kShortestNoiseCycle = 4096;

/// How one channel's codes are made.
struct Lane {
  Waveform waveform;
  Converter converter;
  double start_phase = 0;
  double phase_step = 0;  ///< Of a period, from sample to sample.

  std::uint8_t CodeAt(std::uint64_t sample, int channel, std::uint64_t seed) const {
    const double noise = waveform.signal().noise_volts;
    // The fraction of the phase that the samples advanced: exactly what fmod(advance, 1) gives, without its call.
    const double advance = static_cast<double>(sample) * phase_step;
    double phase = start_phase + (advance - std::trunc(advance));
    if (phase >= 1) phase -= 1;
    double volts = waveform.VoltsAtPhase(phase);
    if (noise > 0) volts += noise * KeyedNoise(seed + 2 * sample + static_cast<std::uint64_t>(channel));
    return static_cast<std::uint8_t>(converter.CodeOf(volts));
  }
};

/// The samples of a signal whose period is no whole number of samples, made one by one.
class ComputedStream final : public SampleStream {
 public:
  ComputedStream(std::vector<Lane> lanes, std::uint64_t seed) : lanes_(std::move(lanes)), seed_(seed) {}

  void Fill(std::uint64_t position, std::span<std::uint8_t> out) const override {
    const std::size_t channels = lanes_.size();
    for (std::uint8_t& byte : out) {
      const int channel = static_cast<int>(position % channels);
      const Lane& lane = lanes_[static_cast<std::size_t>(channel)];
      byte = lane.CodeAt(position / channels, channel, seed_);
      ++position;
    }
  }

 private:
  std::vector<Lane> lanes_;
  std::uint64_t seed_;
};

}  // namespace

RecorderPart::RecorderPart(const BoardModel& model, const GeneratorPart* generator, Surroundings& surroundings,
                           Pipes& pipes)
    : board_(model), generator_(generator), surroundings_(surroundings), pipes_(pipes) {
  state_.rate_hz = model.recorder->rates_hz.front();
  for (ChannelState& channel : state_.channels) {
    channel.range_index = std::max(static_cast<int>(model.oscilloscope->ranges.size()) - 1, 0);
  }
}

void RecorderPart::Handle(const Command& command, double now) {
  const bool ombe205 = board_.dialect == StreamDialect::kOmbe205;
  switch (command.code) {
    case kPrepare:
    case kStop: pipes_.DropSamples(); break;
    case kSetChannelCount:
      if (ombe205 && (command.value == 1 || command.value == 2)) state_.channel_count = static_cast<int>(command.value);
      break;
    case kSetRate:
      if (std::ranges::count(board_.recorder->rates_hz, command.payload[0]) != 0) state_.rate_hz = command.payload[0];
      break;
    case kSetGain:
    case kSetRange:
    case kSetCoupling: SetUpChannel(command); break;
    default: break;
  }
  // The reply leaves before the first sample.
  pipes_.SendReply(Reply(command, ombe205));
  if (command.code == kAcquire) Stream(command.value, now);
}

RecorderState RecorderPart::State() const {
  RecorderState state = state_;
  for (const int channel : {0, 1}) {
    state.channels[channel].volts_per_code =
        RecorderConverterOf(board_, channel, state.channels[channel]).volts_per_code;
  }
  return state;
}

void RecorderPart::SetUpChannel(const Command& command) {
  if (command.channel != 1 && command.channel != 2) return;
  const OscilloscopeModel& scope = *board_.oscilloscope;
  ChannelState& channel = state_.channels[command.channel - 1];
  const auto select = [&](int& index, const std::vector<std::uint16_t>& table) {
    const auto entry = std::ranges::find(table, command.payload[0]);
    if (entry != table.end()) index = static_cast<int>(entry - table.begin());
  };
  if (command.code == kSetGain) select(channel.gain_index, scope.gains[command.channel - 1]);
  if (command.code == kSetRange) select(channel.range_index, scope.ranges);
  const bool has_coupling = board_.version >= kRangeTableVersion && scope.generation == 5;
  if (command.code == kSetCoupling && has_coupling) channel.ac_coupled = command.value != 0;
}

void RecorderPart::Stream(std::uint32_t count, double now) {
  ++state_.streams;
  const auto channels = static_cast<std::size_t>(state_.channel_count);
  const std::uint64_t seed = static_cast<std::uint64_t>(state_.streams) << 40;
  std::vector<Lane> lanes(channels);
  std::optional<std::uint64_t> cycle = 1;
  bool noisy = false;
  for (std::size_t channel = 0; channel < channels; ++channel) {
    Lane& lane = lanes[channel];
    const int index = static_cast<int>(channel);
    lane.waveform.Set(InputAt(surroundings_, generator_, index, now), state_.channels[channel].ac_coupled);
    lane.converter = RecorderConverterOf(board_, index, state_.channels[channel]);
    lane.start_phase = lane.waveform.PhaseAt(now);
    lane.phase_step = lane.waveform.signal().frequency_hz / state_.rate_hz;
    const Signal& signal = lane.waveform.signal();
    noisy = noisy || signal.noise_volts > 0;
    const auto own = signal.amplitude_volts == 0 ? 1 : CycleOf(signal.frequency_hz, state_.rate_hz);
    cycle = cycle && own ? JointCycle(*cycle, *own) : std::nullopt;
  }
  if (cycle && noisy) cycle = JointCycle(*cycle, kShortestNoiseCycle);

  const std::uint64_t bytes = count == kEndless ? std::numeric_limits<std::uint64_t>::max() : channels * count;
  std::shared_ptr<const SampleStream> stream;
  if (cycle) {
    // Within a cycle the phase advances by whole periods, so it is counted in samples, exactly.
    Bytes samples(*cycle * channels);
    for (std::uint64_t sample = 0; sample < *cycle; ++sample) {
      for (std::size_t channel = 0; channel < channels; ++channel) {
        samples[sample * channels + channel] = lanes[channel].CodeAt(sample, static_cast<int>(channel), seed);
      }
    }
    stream = std::make_shared<CyclicStream>(Bytes(), samples);
  } else {
    stream = std::make_shared<ComputedStream>(std::move(lanes), seed);
  }
  const double bytes_per_second = static_cast<double>(state_.rate_hz) * static_cast<double>(channels);
  pipes_.SendStream(std::move(stream), bytes,
                    {surroundings_.stream_pace, now, bytes_per_second, surroundings_.burst_seconds},
                    surroundings_.faults);
}

}  // namespace korvane::simulator
