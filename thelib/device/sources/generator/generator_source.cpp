#include "device/sources/generator/generator_source.h"

#include "platform/numbers.h"

namespace korvane {
namespace {

constexpr std::uint32_t kStartFixedOutput = 0;
constexpr std::uint32_t kStartSweep = 1;
constexpr std::uint8_t kStatusOff = 1;
constexpr std::chrono::milliseconds kPowerUpPause{300};
constexpr double kFirstFrequencyFactor = 1000;

constexpr bool IsWaveIndex(int index) { return index >= 0 && index < kWaveKindCount; }

}  // namespace

BasicHsfUsbWave::BasicHsfUsbWave(std::shared_ptr<BasicUsbDev> device, std::shared_ptr<const BasicDev> info)
    : BasicHsfSbqUsbWave0(std::move(device), std::move(info), BoardPart::kGenerator),
      frequency_hz_(kFirstFrequencyFactor * section().waves.front().min_frequency_hz) {
  for (int index = 0; index < kWaveKindCount; ++index) {
    if (WaveCode(index) == section().waves.front().code) wave_index_ = index;
  }
  // Not every board offers the sine, so a sweep too starts on the board's first waveform.
  sweep_.wave_index = wave_index_;
}

void BasicHsfUsbWave::Shutdown() {
  Lock lock(mutex_);
  const bool was_on = output_on_;
  StopOutput();
  if (was_on) SendStop(kAllChannels);  // Nobody will be left to see the first one confirmed.
  lock.unlock();
  Detach();
}

bool BasicHsfUsbWave::Start() {
  const Lock lock(mutex_);
  return output_on_ || IsStartWaiting() || StartWhenReady([this] { SendFixedStart(); });
}

bool BasicHsfUsbWave::StartSweep(const SweepSettings& sweep) {
  const Lock lock(mutex_);
  if (output_on_ || IsStartWaiting()) return true;
  StoreSweep(sweep);
  return StartWhenReady([this] { SendSweepStart(); });
}

void BasicHsfUsbWave::SendFixedStart() {
  SendCommand(kAllChannels, CommandCode::kStart, kStartFixedOutput);
  SendWaveform(wave_index_);
  const hsfwavedes* wave = section().FindWave(WaveCode(wave_index_));
  if (wave && wave->first.minimum != wave->first.maximum) {
    SendCommand(kOutput, CommandCode::kWaveParameter, wave->first.minimum);
  }
  SendFrequency();
  SendOutputStage();
  if (section().HasDutyCycle()) SendDutyCycle(duty_cycle_);
  output_on_ = true;
}

void BasicHsfUsbWave::SendSweepStart() {
  SendOutputStage();
  SendSweepShape(sweep_);
  SendSweepRange();
  SendCommand(kAllChannels, CommandCode::kStart, kStartSweep);
  output_on_ = true;
}

void BasicHsfUsbWave::SendSweepShape(const SweepSettings& sweep) {
  SendCommand(kOutput, CommandCode::kSweepWaveform, WaveCode(sweep.wave_index));
  SendCommand(kOutput, CommandCode::kSweepDutyCycle, static_cast<std::uint32_t>(sweep.duty_percent));
}

void BasicHsfUsbWave::SendSweepRange() {
  SendPayload(kOutput, CommandCode::kSweepRange, FrequencyWord(sweep_.start_hz), FrequencyWord(sweep_.stop_hz),
              FrequencyWord(sweep_.step_hz), sweep_.step_time);
}

void BasicHsfUsbWave::SendDutyCycle(int percent) {
  // The board counts the low part of the period.
  SendCommand(kOutput, CommandCode::kDutyCycle, 100 - static_cast<std::uint32_t>(percent));
}

std::uint32_t BasicHsfUsbWave::FrequencyWord(double hz) const {
  return TruncateTolerant<std::uint32_t>(hz / section().FrequencyStepHz());
}

void BasicHsfUsbWave::Stop() {
  const Lock lock(mutex_);
  StopOutput();
}

void BasicHsfUsbWave::StopOutput() {
  if (IsStartWaiting()) RequestClose();
  if (!std::exchange(output_on_, false)) return;
  DropWaitingCommands();
  SendStop(kAllChannels);
}

bool BasicHsfUsbWave::IsRunning() const {
  const Lock lock(mutex_);
  return output_on_ || IsStartWaiting();
}

void BasicHsfUsbWave::SelectWave(int wave_index) {
  if (!IsWaveIndex(wave_index)) return;
  const Lock lock(mutex_);
  wave_index_ = wave_index;
  if (output_on_) SendWaveform(wave_index);
}

void BasicHsfUsbWave::SetFrequency(double hz) {
  const Lock lock(mutex_);
  frequency_hz_ = hz;
  if (output_on_) SendFrequency();
}

void BasicHsfUsbWave::SetDutyCycle(int percent) {
  const Lock lock(mutex_);
  duty_cycle_ = percent;
  if (output_on_) SendDutyCycle(percent);
}

void BasicHsfUsbWave::SetSweep(const SweepSettings& sweep) {
  const Lock lock(mutex_);
  StoreSweep(sweep);
}

void BasicHsfUsbWave::StoreSweep(const SweepSettings& sweep) {
  sweep_ = sweep;
  if (!IsWaveIndex(sweep_.wave_index)) sweep_.wave_index = 0;
}

int BasicHsfUsbWave::wave_index() const {
  const Lock lock(mutex_);
  return wave_index_;
}

double BasicHsfUsbWave::frequency_hz() const {
  const Lock lock(mutex_);
  return frequency_hz_;
}

int BasicHsfUsbWave::duty_cycle() const {
  const Lock lock(mutex_);
  return duty_cycle_;
}

SweepSettings BasicHsfUsbWave::sweep() const {
  const Lock lock(mutex_);
  return sweep_;
}

bool BasicHsfUsbWave::ReportsOff(std::span<const std::uint8_t> reply, std::size_t index) {
  return reply.size() > index && BoardPart{reply[0]} == BoardPart::kGenerator && reply[1] == kAllChannels &&
         reply[index] == kStatusOff;
}

bool BasicHsfUsbWave::OnResponse(std::span<std::uint8_t> reply) {
  Lock lock(mutex_);
  const Answer answer = ReadAnswer(reply);
  if (!answer.reports_off) return true;
  // The confirmation of a stop may come after the next start.
  if (answer.code == CommandCode::kStop && !output_on_) RequestClose();
  lock.unlock();
  if (answer.code == CommandCode::kStart) device().Pause(kPowerUpPause);
  return true;
}

void BasicHsfUsbWave::OnBoardLost() {
  const Lock lock(mutex_);
  output_on_ = false;
  RequestClose();
}

}  // namespace korvane
