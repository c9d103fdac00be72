#include "device/sources/scope/generation5.h"

#include <algorithm>

#include "device/board/protocol/byte_reader.h"

namespace korvane {
namespace {

enum class BoardEvent : std::uint8_t { kTriggered = 16, kNoTriggerYet = 17, kCounter = 18 };

BlockBytes RoomIn(std::vector<std::uint8_t>& buffer, std::size_t bytes) {
  if (buffer.size() < bytes) buffer.resize(bytes);
  return std::span(buffer).first(bytes);
}

}  // namespace

void BasicSbqUsbWaveVer5::SendStartCommands() {
  // The other channel follows after the first frame.
  const int first = ChannelOf(kChannel1).start_pending ? kChannel1 : kChannel2;
  ChannelOf(first).start_pending = false;
  SendChannelStart(first);

  roll_mode_ = auto_setup_on_ = false;
  SendRollMode();
  SendSampleRate(rate_fixed_ ? manual_rate_ : GetHighestRate());
  for (const int id : kChannels) {
    if (front_end(id).HasRanges()) SendChannelRange(id, ChannelOf(id).fixed_range.value_or(front_end(id).LastRange()));
  }
  for (const int id : kChannels) {
    if (front_end(id).HasGains()) SendChannelGain(id, ChannelOf(id).fixed_gain.value_or(front_end(id).LastGain()));
  }
  for (const int id : kChannels) {
    if (section().has_coupling) SendCoupling(id);
  }
  if (!IsBoardTrigger()) return;
  SendTriggerMode();
  SendTriggerStyle();
  SendTriggerSource();
  if (HasTriggerLevel()) SendTriggerLevel();
  if (HasPulseTrigger()) SendTriggerPulseWidth();
  // During a run only its changes are sent, and it may have changed since the last one.
  if (HasTriggerSensitivity() && trigger().hysteresis_volts != 0) SendTriggerHysteresis();
}

bool BasicSbqUsbWaveVer5::HasPulseTrigger() const {
  return (section().trigger_style_mask & static_cast<std::uint32_t>(TriggerStyle::kPositivePulseLonger)) != 0;
}

void BasicSbqUsbWaveVer5::SetTriggerPulseWidth(std::uint32_t down_ns, std::uint32_t up_ns) {
  const Lock lock(mutex_);
  SourceWave::SetTriggerPulseWidth(down_ns, up_ns);
  if (running_ && HasPulseTrigger()) SendTriggerPulseWidth();
}

void BasicSbqUsbWaveVer5::SetTriggerSensitivity(double divisions) {
  const Lock lock(mutex_);
  SourceWave::SetTriggerSensitivity(divisions);
  UpdateHysteresis();
  if (running_ && HasTriggerSensitivity()) SendTriggerHysteresis();
}

void BasicSbqUsbWaveVer5::SetTriggerOptionKind(std::uint8_t kind) {
  const Lock lock(mutex_);
  SourceWave::SetTriggerOptionKind(kind);
  if (running_ && HasTriggerOption()) SendTriggerOption();
}

void BasicSbqUsbWaveVer5::SetTriggerOptionValue(std::uint32_t value) {
  const Lock lock(mutex_);
  SourceWave::SetTriggerOptionValue(value);
  if (running_ && HasTriggerOption()) SendTriggerOption();
}

void BasicSbqUsbWaveVer5::ForceTrigger() {
  const Lock lock(mutex_);
  if (running_ && section().has_force) SendCommand(kAllChannels, CommandCode::kForceTrigger, 1);
}

void BasicSbqUsbWaveVer5::SendTriggerPulseWidth() {
  const TriggerParaInfo settings = trigger();
  SendPayload(kAllChannels, CommandCode::kTriggerPulseWidth, settings.pulse_width_down_ns, settings.pulse_width_up_ns);
}

void BasicSbqUsbWaveVer5::SendTriggerOption() {
  const TriggerParaInfo settings = trigger();
  SendCommand(kAllChannels, CommandCode::kTriggerOption, settings.option_kind, settings.option_value);
}

ChannelCalibration BasicSbqUsbWaveVer5::BoardCalibration(int channel) const {
  ChannelCalibration calibration = BasicSbqUsbWave::BoardCalibration(channel);
  calibration.highest_code = GetAdcFullScale();
  const std::vector<std::uint8_t>& margins = section().code_margins;
  const std::size_t first = channel == kChannel1 ? 0 : 2;
  for (std::size_t i = first; i < std::min(first + 2, margins.size()); ++i) {
    calibration.lowest_code = std::max<std::int32_t>(calibration.lowest_code, margins[i]);
  }
  return calibration;
}

AmplitudeLimits BasicSbqUsbWaveVer5::MeasureLimits() const {
  return measure_settings().ForCodes(static_cast<unsigned>(section().sample_bits));
}

bool BasicSbqUsbWaveVer5::OnResponse(std::span<std::uint8_t> reply) {
  Lock lock(mutex_);
  if (!IsBoardEvent(reply)) {
    const bool ours = reply.size() > 2 && BoardPart{reply[0]} == BoardPart::kScope;
    if (ours && CommandCode{reply[2]} == CommandCode::kStop) OnStopAcknowledged();
    return true;
  }
  switch (BoardEvent{reply[3]}) {
    case BoardEvent::kTriggered: OnTriggerEvent(reply.subspan(4)); return false;
    case BoardEvent::kNoTriggerYet: NoteNoTriggerYet(lock); return true;
    case BoardEvent::kCounter: OnCounterEvent(reply.subspan(4)); return false;
  }
  return AcceptsUnknownEvents();
}

void BasicSbqUsbWaveVer5::OnTriggerEvent(std::span<const std::uint8_t> data) {
  BoardByteReader in(data);
  const std::uint32_t position = in.Long();
  in.Skip(1);
  const std::uint32_t level_code = in.Number(IsTwelveBit() ? 2 : 1);
  if (!in.failed()) NoteBoardTrigger(position, level_code);
}

void BasicSbqUsbWaveVer5::OnCounterEvent(std::span<const std::uint8_t> data) {
  BoardByteReader in(data);
  FreqCounterInfo counter = frequency_counter();
  counter.valid = in.Byte() != 0;
  counter.channel = in.Byte() != 0 ? kChannel2 : kChannel1;
  const double periods = in.Long();
  const double clock_ticks = in.Long();
  const double clock_hz = in.Long();
  counter.frequency_hz = counter.valid && clock_ticks != 0 ? clock_hz * periods / clock_ticks : 0;
  if (!in.failed()) SetFrequencyCounter(counter);
}

BlockBytes BasicSbqUsbWaveVer5::InterleaveBuffer(std::size_t bytes) { return RoomIn(interleave_buffer_, bytes); }

BlockBytes BasicSbqUsbWaveVer5::PrepareFrame(BlockBytes ring, std::size_t pair_bytes, std::uint32_t front_percent,
                                             std::size_t lead, std::size_t tail) {
  RepairEdges(ring, pair_bytes, 1, 1);
  // Of a capture that is longer than a frame may be, the part around the trigger point is kept.
  const BlockBytes pairs = CutToPairs(RoomIn(rotation_buffer_, ring.size()), pair_bytes, BufferPairs());
  const std::size_t pre_trigger = pairs.size() / pair_bytes * front_percent / 100;
  const TriggerParaInfo result = trigger();
  UnrollRing(ring, pairs, pair_bytes, result.position, pre_trigger);
  RepairEdges(pairs, pair_bytes, lead, tail);
  SetTriggerResult(result.found, pre_trigger);
  return pairs;
}

BlockBytes BasicSbqUsbWaveVer5::PrepareRollFrame(BlockBytes pairs, std::size_t pair_bytes) {
  SetTriggerResult(true, pairs.size() / pair_bytes / 2);
  return CutToPairs(pairs, pair_bytes);
}

}  // namespace korvane
