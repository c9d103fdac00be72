#include "device/sources/scope/generation4.h"

#include "device/board/protocol/byte_reader.h"
#include "device/sources/scope/shared_captures.h"

namespace korvane {

bool BasicSbqUsbWaveVer4::OnResponse(std::span<std::uint8_t> reply) {
  Lock lock(mutex_);
  if (answer_state() == CommandCode::kAcquire) return OnAcquireAnswer(lock, reply);
  if (answer_state() == CommandCode::kStop) OnStopAcknowledged();
  return true;
}

void BasicSbqUsbWaveVer4::SendPlainStart(int channel, std::uint32_t rate) {
  SendChannelStart(channel);
  SendSampleRate(rate);
  for (const int id : kChannels) {
    if (front_end(id).HasGains()) SendChannelGain(id, front_end(id).LastGain());
  }
}

SbqUsbWavePard::SbqUsbWavePard(ScopeSetup setup)
    : BasicSbqUsbWaveVer4(std::move(setup), {.starts_channels_singly = false, .drops_untriggered_in_normal = true}) {}

bool SbqUsbWavePard::OnAcquireAnswer(Lock& lock, std::span<std::uint8_t> reply) {
  TakeBlock(lock, reply);
  return true;
}

BasicSbqUsbWave::Samples SbqUsbWavePard::Unpack(BlockBytes block, const Capture&) {
  const auto header = ParseSerialSamplePacket(block);
  if (!header) return {};
  header_ = *header;
  const BlockBytes bytes = block.subspan(header_.samples_offset, header_.sample_bytes);
  if (header_.channel_count == 1) return {.bytes = bytes, .channel1_only = true};
  return {CutToPairs(bytes, 2)};
}

ChannelCalibration SbqUsbWavePard::BoardCalibration(int channel) const {
  const std::size_t index = channel == kChannel1 ? 0 : 1;
  ChannelCalibration calibration = BasicSbqUsbWave::BoardCalibration(channel);
  calibration.gain = header_.volts_per_code[index];
  calibration.offset = -header_.zero_volts[index];
  return calibration;
}

SbqUsbWaveVask::SbqUsbWaveVask(ScopeSetup setup)
    : BasicSbqUsbWaveVer4(std::move(setup), {.has_roll_mode = true, .front_percent = 0}) {}

void SbqUsbWaveVask::SendStartCommands() {
  SendPlainStart(ChannelOf(kChannel1).start_pending ? kChannel1 : kChannel2, GetHighestRate());
  if (IsBoardTrigger()) {
    SendTriggerStyle();
    SendTriggerSource();
    if (HasTriggerLevel()) SendTriggerLevel();
  }
  if (roll_mode_) roll_mode_unsent_ = true;
}

BasicSbqUsbWave::Capture SbqUsbWaveVask::PlanCapture() const {
  const std::uint32_t pairs = VaskCapturePairs(sample_rate_, BufferPairs());
  return {2 * std::size_t{pairs}, pairs};
}

std::uint32_t SbqUsbWaveVask::AcquireDelayMs(std::uint32_t rate) const {
  return ByRate(rate, {{100'000'000, 60}, {50'000'000, 60}, {25'000'000, 50}, {10'000'000, 40}}, 0);
}

bool SbqUsbWaveVask::OnAcquireAnswer(Lock&, std::span<std::uint8_t> reply) {
  BoardByteReader in(reply);
  const std::uint32_t position = in.Long();
  const bool at_start = in.Byte() == 1;
  in.Skip(4);
  const std::uint8_t level_code = in.Byte();
  if (!in.failed()) NoteBoardTrigger(at_start ? 0 : position, level_code);
  return false;  // The block is yet to come.
}

BasicSbqUsbWave::Samples SbqUsbWaveVask::Unpack(BlockBytes block, const Capture&) {
  if (!roll_mode_) return {TrimVaskBlock(block, BufferPairs())};
  SetTriggerResult(true, 0);
  return {CutToPairs(block, 2)};
}

void BasicSbqUsbWaveKelv::SendStartCommands() {
  const RateTable rates = section().rates;
  SendPlainStart(kAllChannels, rates[rates.size() > 1 ? rates.size() - 2 : 0]);
  first_block_ = true;
}

BasicSbqUsbWave::Samples BasicSbqUsbWaveKelv::Unpack(BlockBytes block, const Capture&) {
  if (!std::exchange(first_block_, false)) return {CutBlock(block)};
  SendSampleRate(GetHighestRate());
  return {};
}

ChannelCalibration BasicSbqUsbWaveKelv::CalibrationForRange(int id, std::size_t range) const {
  const Channel& channel = ChannelOf(id);
  const ChannelFrontEnd input = front_end(id);
  // These boards are calibrated at the converter, in hundredths of the table's unit.
  const double converter_offset = input.OffsetVolts(range, channel.gain) / 100 + section().adc_low_volts;
  ChannelCalibration calibration = BasicSbqUsbWave::BoardCalibration(id);
  calibration.offset = input.Scale(channel.range, channel.gain) * converter_offset;
  return calibration;
}

SbqUsbWaveKelv2::SbqUsbWaveKelv2(ScopeSetup setup)
    : BasicSbqUsbWaveKelv(std::move(setup), {.starts_channels_singly = false, .drops_untriggered_in_normal = true}) {}

BasicSbqUsbWave::Capture SbqUsbWaveKelv2::PlanCapture() const { return {2 * BufferPairs()}; }

std::uint32_t SbqUsbWaveKelv2::AcquireDelayMs(std::uint32_t rate) const {
  return ByRate(rate, {{kFifoOnlyRate, 80}, {16'000'000, 20}}, 0);
}

BlockBytes SbqUsbWaveKelv2::CutBlock(BlockBytes block) const {
  constexpr std::size_t kFifoPairs = 1024;
  return CutStream(block, 1, sample_rate_ == kFifoOnlyRate ? kFifoPairs : 0);
}

std::uint32_t SbqUsbWaveKelv2::PickRateForFrequency(const FrequencyReading& reading) const {
  return RateForFrequencyBand(GetRateTable(), sample_rate_, reading);
}

SbqUsbWaveKelv3::SbqUsbWaveKelv3(ScopeSetup setup)
    : BasicSbqUsbWaveKelv(std::move(setup), {.starts_channels_singly = false,
                                             .decimates = true,
                                             .drops_untriggered_in_normal = true,
                                             .drops_untriggered_in_single = true}) {}

void SbqUsbWaveKelv3::SendStartCommands() {
  BasicSbqUsbWaveKelv::SendStartCommands();
  auto_setup_on_ = false;
}

BasicSbqUsbWave::Capture SbqUsbWaveKelv3::PlanCapture() const {
  const std::uint32_t pairs = DecimatingCapturePairs(sample_rate_, BufferPairs());
  return {2 * std::size_t{pairs}, pairs};
}

std::uint32_t SbqUsbWaveKelv3::AcquireDelayMs(std::uint32_t rate) const {
  return ByRate(rate, {{kFifoOnlyRate, 80}, {16'000'000, 20}}, 10);
}

BlockBytes SbqUsbWaveKelv3::CutBlock(BlockBytes block) const {
  return DecimateBlock(block, sample_rate_, BufferPairs());
}

ChannelCalibration SbqUsbWaveKelv3::BoardCalibration(int channel) const {
  return CalibrationForRange(channel, ChannelOf(channel).range);
}

std::uint32_t SbqUsbWaveKelv3::PickRateForFrequency(const FrequencyReading& reading) const {
  return RateForFrequency(GetRateTable(), sample_rate_, reading, 0);
}

}  // namespace korvane
