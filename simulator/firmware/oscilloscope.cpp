#include "simulator/firmware/oscilloscope.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "simulator/firmware/inputs.h"
#include "simulator/firmware/trigger.h"
#include "simulator/firmware/wire.h"

namespace korvane::simulator {
namespace {

constexpr std::uint32_t kAutoMode = 0;
constexpr std::uint32_t kNoStyle = 0;
constexpr std::uint32_t kChannel2Source = 4;
constexpr std::size_t kMostPairs = std::size_t{1} << 22;

// How far ahead a trigger counts as coming. The board looks again sooner than that, so that it misses none.
constexpr double kTriggerHorizonSeconds = 0.1;
constexpr double kSearchAgainSeconds = 0.04;

// Rolling blocks join without a gap if the host comes back within this time.
constexpr double kRollBufferSeconds = 0.5;

constexpr std::uint8_t kEventCode = 255;
enum Event : std::uint8_t { kTriggered = 16, kStillWaiting = 17, kCounted = 18 };

constexpr double kCounterClockHz = 100e6;
constexpr double kCounterGateSeconds = 1;
constexpr double kLowestCountedHz = 5;

Message EventHeader(Event event) { return Message().U8(kOscilloscope).U8(kAllChannels).U8(kEventCode).U8(event); }

// A value that the table lacks selects nothing new.
void Select(int& index, const std::vector<std::uint16_t>& table, std::uint32_t value) {
  const auto entry = std::ranges::find(table, value);
  if (entry != table.end()) index = static_cast<int>(entry - table.begin());
}

// Three uniform bytes add up to something bell-shaped, far more cheaply than a normal distribution.
double UnitNoise(std::minstd_rand& random) {
  constexpr double kMean = 3 * 127.5;
  constexpr double kDeviation = 128;
  const auto bits = static_cast<int>(random());
  return ((bits & 0xFF) + (bits >> 8 & 0xFF) + (bits >> 16 & 0xFF) - kMean) / kDeviation;
}

}  // namespace

std::minstd_rand Advanced(std::minstd_rand random, std::uint64_t draws) {
  using Engine = std::minstd_rand;
  if (draws == 0) return random;
  // Each draw multiplies the state by the multiplier, so `draws` of them multiply it by its power.
  const std::uint64_t after_one = random();
  std::uint64_t power = 1;
  std::uint64_t base = Engine::multiplier;
  for (std::uint64_t left = draws - 1; left > 0; left >>= 1) {
    if ((left & 1) != 0) power = power * base % Engine::modulus;
    base = base * base % Engine::modulus;
  }
  return Engine(static_cast<Engine::result_type>(after_one * power % Engine::modulus));
}

OscilloscopePart::OscilloscopePart(const BoardModel& model, const GeneratorPart* generator, Surroundings& surroundings,
                                   Pipes& pipes)
    : board_(model), model_(*model.oscilloscope), generator_(generator), surroundings_(surroundings), pipes_(pipes) {
  state_.rate_hz = model_.rates_hz.back();
  for (ChannelState& channel : state_.channels) {
    channel.range_index = std::max(static_cast<int>(model_.ranges.size()) - 1, 0);
  }
}

void OscilloscopePart::Handle(const Command& command, double now) {
  switch (command.code) {
    case kAcquire: return Arm(command, now);
    case kPrepare:
      Switch(command, false);
      state_.rolling = forced_ = false;
      break;
    case kStart: Switch(command, true); break;
    case kStop: Switch(command, false); break;
    case kSetRate:
      if (std::ranges::count(model_.rates_hz, command.payload[0]) != 0) state_.rate_hz = command.payload[0];
      break;
    case kSetRolling: state_.rolling = command.value != 0; break;
    case kKeepWaiting:
      if (phase_ == Phase::kAskedToWait) phase_ = Phase::kSearching;
      break;
    case kSetGain:
    case kSetRange:
    case kSetCoupling: SetUpChannel(command); break;
    default: SetUpTrigger(command); break;
  }
  pipes_.SendReply(Reply(command, model_.generation == 5));
}

void OscilloscopePart::Abort() {
  phase_ = Phase::kIdle;
  pipes_.DropSamples();
}

std::optional<double> OscilloscopePart::Due() const {
  if (phase_ == Phase::kSearching || phase_ == Phase::kSampling) return due_;
  return std::nullopt;
}

void OscilloscopePart::Advance(double now) {
  if (phase_ == Phase::kSearching && due_ <= now) Search(now);
  if (phase_ == Phase::kSampling && due_ <= now) SendCapture(now);
}

OscilloscopeState OscilloscopePart::State() const {
  OscilloscopeState state = state_;
  for (const int channel : {0, 1}) {
    state.channels[channel].volts_per_code = ConverterOf(board_, channel, state.channels[channel]).volts_per_code;
  }
  return state;
}

void OscilloscopePart::Arm(const Command& command, double now) {
  Abort();
  // Without a count a board fills its buffer, which on the serial board both channels share.
  const std::size_t buffer_pairs =
      std::size_t{model_.buffer_kib} * (model_.layout == Layout::kSerialPacket ? 512 : 1024);
  // A ring is the board's memory, which holds no more than the buffer that it declares. A FIFO streams what it takes.
  const std::size_t most_pairs = IsRing(model_.layout) ? buffer_pairs : kMostPairs;
  pairs_ = command.value == 0 ? buffer_pairs : std::min<std::size_t>(command.value, most_pairs);
  pairs_before_trigger_ = 0;
  if (IsRing(model_.layout)) {
    pairs_before_trigger_ = command.payload.empty() ? pairs_ / 2 : std::min<std::size_t>(command.payload[0], pairs_);
  }
  phase_ = Phase::kSearching;
  due_ = now;
}

void OscilloscopePart::Switch(const Command& command, bool on) {
  for (const int channel : {0, 1}) {
    if (command.channel == channel + 1 || command.channel == kAllChannels) state_.channels[channel].on = on;
  }
  if (!state_.channels[0].on && !state_.channels[1].on) Abort();
}

void OscilloscopePart::SetUpChannel(const Command& command) {
  if (command.channel != 1 && command.channel != 2) return;
  ChannelState& channel = state_.channels[command.channel - 1];
  if (command.code == kSetGain) Select(channel.gain_index, model_.gains[command.channel - 1], command.payload[0]);
  if (command.code == kSetRange) Select(channel.range_index, model_.ranges, command.payload[0]);
  if (command.code == kSetCoupling) channel.ac_coupled = command.value != 0;
}

void OscilloscopePart::SetUpTrigger(const Command& command) {
  TriggerState& trigger = state_.trigger;
  switch (command.code) {
    case kSetTriggerMode: trigger.mode = command.value; break;
    case kSetTriggerStyle: trigger.style = command.value; break;
    case kSetTriggerSource: trigger.source = command.value; break;
    case kSetTriggerLevel: trigger.level_mv = static_cast<std::int32_t>(command.value); break;
    case kSetHysteresis: trigger.hysteresis_mv = static_cast<std::int32_t>(command.value); break;
    case kForceTrigger: forced_ = true; break;
    case kSetTriggerOption:
      trigger.option_kind = command.value;
      trigger.option_value = command.payload[0];
      break;
    case kSetPulseWidths:
      trigger.down_width_ns = command.payload[0];
      trigger.up_width_ns = command.payload[1];
      break;
    default: break;
  }
}

void OscilloscopePart::Search(double now) {
  const double time = state_.rolling && std::abs(now - clock_) < kRollBufferSeconds ? clock_ : Clock(now);
  for (const int channel : {0, 1}) waveforms_[channel].Set(InputAt(channel, time), state_.channels[channel].ac_coupled);
  if (state_.rolling || std::exchange(forced_, false)) return SampleFrom(time, now);
  if (Untriggered()) {
    // Nothing ties the moment of such a capture to the signal, so its phase is new every time.
    const double hertz = std::abs(waveforms_[0].signal().frequency_hz);
    return SampleFrom(time, now, hertz > 0 ? std::uniform_real_distribution(0.0, 1 / hertz)(random_) : 0);
  }

  // The trigger falls half way between the sample that is reported and the one before it.
  const double lead = (static_cast<double>(pairs_before_trigger_) - 0.5) / state_.rate_hz;
  const double horizon = std::max(kTriggerHorizonSeconds, static_cast<double>(pairs_) / state_.rate_hz);
  const auto trigger = NextTrigger(waveforms_[TriggerChannel()], state_.trigger, time + lead);
  if (trigger && *trigger - lead - time <= horizon) return SampleFrom(*trigger - lead, now);

  // The older generation has no way to say that it is waiting.
  if (state_.trigger.mode == kAutoMode || model_.generation == 4) return SampleFrom(time, now);
  clock_ = time + horizon;
  due_ = now + kSearchAgainSeconds;
  phase_ = Phase::kAskedToWait;
  pipes_.SendReply(EventHeader(kStillWaiting).bytes());
}

void OscilloscopePart::SampleFrom(double start, double now, double signal_delay) {
  capture_start_ = start + signal_delay;
  clock_ = start + static_cast<double>(pairs_) / state_.rate_hz;
  due_ = surroundings_.pace == Pace::kRealTime ? clock_ : now;
  phase_ = Phase::kSampling;
}

void OscilloscopePart::SendCapture(double now) {
  phase_ = Phase::kIdle;
  ++state_.blocks;
  // Without a trigger the memory is read from its beginning, and the trigger's place is the pairs that precede it.
  const bool turned = IsRing(model_.layout) && !state_.rolling && !Untriggered();
  const std::size_t first_place = turned ? random_() % pairs_ : 0;
  std::array<Converter, 2> converters;
  for (const int channel : {0, 1}) converters[channel] = ConverterOf(board_, channel, state_.channels[channel]);
  SampleChannels(converters, first_place);
  Bytes block = LayOut(model_.layout, state_.rolling, codes_, converters);
  if (Strikes(surroundings_.faults.short_sample_blocks)) block.resize(block.size() / 2);

  if (model_.frequency_counter) SendCounterEvent();
  if (model_.trigger_styles != 0 && (!state_.rolling || model_.generation == 4)) {
    SendTriggerReport((first_place + pairs_before_trigger_) % pairs_, converters[TriggerChannel()]);
  }
  if (Strikes(surroundings_.faults.lost_sample_blocks)) return;
  if (Strikes(surroundings_.faults.late_sample_blocks)) return pipes_.SendLateBlock(std::move(block), now);
  pipes_.SendBlock(std::move(block));
}

// Both channels at once, each with its own noise, the second on a thread of its own. Its noise goes on where the first
// channel's ends, as if they were drawn one channel after the other.
void OscilloscopePart::SampleChannels(const std::array<Converter, 2>& converters, std::size_t first_place) {
  struct Lane {
    const Waveform& waveform;
    const Converter& converter;
    double noise_volts;
    double step;
    double phase;
    std::minstd_rand random;
    std::uint16_t* codes;

    std::uint16_t Next() {
      const double volts = waveform.VoltsAtPhase(phase) + (noise_volts > 0 ? noise_volts * UnitNoise(random) : 0);
      phase += step;
      if (phase >= 1) phase -= 1;
      return converter.CodeOf(volts);
    }
  };
  const auto lane = [&](int channel, std::minstd_rand random) {
    const Waveform& waveform = waveforms_[channel];
    codes_[channel].resize(pairs_);
    return Lane{waveform,
                converters[channel],
                waveform.signal().noise_volts,
                std::fmod(std::abs(waveform.signal().frequency_hz) / state_.rate_hz, 1),
                waveform.PhaseAt(capture_start_),
                random,
                codes_[channel].data()};
  };
  Lane first = lane(0, random_);
  Lane second = lane(1, Advanced(random_, first.noise_volts > 0 ? pairs_ : 0));

  const auto fill = [&](Lane& lane) {
    // A ring begins at `first_place`: each code goes straight to where the ring puts it.
    std::size_t place = first_place;
    for (std::size_t i = 0; i < pairs_; ++i) {
      lane.codes[place] = lane.Next();
      if (++place == pairs_) place = 0;
    }
  };
  if (!second_channel_) second_channel_ = std::make_unique<Worker>("second channel");
  second_channel_->Post([&fill, &second] { fill(second); });
  fill(first);
  second_channel_->Flush();
  random_ = second.random;
}

// A reciprocal counter: whole periods of the signal, and the ticks of its clock that they took.
void OscilloscopePart::SendCounterEvent() {
  const Signal& signal = waveforms_[TriggerChannel()].signal();
  const bool valid = signal.amplitude_volts != 0 && signal.frequency_hz >= kLowestCountedHz;
  const double periods = valid ? std::floor(signal.frequency_hz * kCounterGateSeconds) : 0;
  const double ticks = valid ? periods / signal.frequency_hz * kCounterClockHz : 0;
  Message event = EventHeader(kCounted);
  event.U8(valid).U8(TriggerChannel()).U32(std::llround(periods)).U32(std::llround(ticks));
  pipes_.SendReply(event.U32(std::llround(kCounterClockHz)).bytes());
}

void OscilloscopePart::SendTriggerReport(std::size_t position, const Converter& converter) {
  const auto place = static_cast<std::int64_t>(position);
  const std::uint16_t level = converter.CodeOf(state_.trigger.level_mv / 1000.0);
  Message report = model_.generation == 5 ? EventHeader(kTriggered).U32(place).Zeros(1)
                                          : Message().U32(place).U8(position == 0).Zeros(4);
  pipes_.SendReply((model_.bits == 12 ? report.U16(level) : report.U8(level)).bytes());
}

Signal OscilloscopePart::InputAt(int channel, double time) const {
  return simulator::InputAt(surroundings_, generator_, channel, time, model_.default_sine_peak_volts);
}

bool OscilloscopePart::Untriggered() const { return model_.trigger_styles == 0 || state_.trigger.style == kNoStyle; }

int OscilloscopePart::TriggerChannel() const { return state_.trigger.source == kChannel2Source ? 1 : 0; }

}  // namespace korvane::simulator
