#include "generator/generator_controller.h"

#include <algorithm>

namespace korvane {
namespace {

constexpr CodeRange kWholeCodeRange{0, 4095};

/// A code that is none of the known ones counts as a sine.
int WaveIndexOf(const hsfwavedes& wave) {
  for (int index = 0; index < kWaveKindCount; ++index) {
    if (WaveCode(index) == wave.code) return index;
  }
  return 0;
}

}  // namespace

GeneratorController::GeneratorController(HsfMngCenter& store, Post post, std::function<void()> on_board_changed)
    : store_(store), on_board_changed_(std::move(on_board_changed)) {
  notices_ = store_.devices().AddNotice(kReadyAndRemovedEvents,
                                        [this, post = std::move(post)](DeviceEvent event, const std::string& name) {
                                          post([this, event, name] { OnDeviceNotice(event, name); });
                                        });
  for (const std::string& name : store_.devices().GetReadyDeviceNames()) Attach(name);
}

bool GeneratorController::Attach(const std::string& display_name) {
  const auto board = store_.devices().FindDeviceByName(display_name);
  return source() == nullptr && board && board->info()->HasCapability(BoardPart::kGenerator) &&
         store_.SelectDevice(display_name) != nullptr;
}

void GeneratorController::OnDeviceNotice(DeviceEvent event, const std::string& display_name) {
  if (event == DeviceEvent::kReady) {
    if (Attach(display_name)) on_board_changed_();
  } else if (source() != nullptr && source()->GetDevDisplayName() == display_name) {
    store_.SaveAndRelease();
    on_board_changed_();
  }
}

GeneratorFormState GeneratorController::GetState() const {
  using Mode = GeneratorFormState::Mode;
  GeneratorFormState state;
  if (source() == nullptr) return state;

  const BasicHsfUsbWave& generator = *source();
  const Mode running = sweeping_ ? Mode::kSweep : Mode::kOutput;
  state.mode = generator.IsRunning() ? running : Mode::kStopped;
  for (const hsfwavedes& wave : generator.section().waves) state.waves.push_back(WaveIndexOf(wave));
  state.wave_index = generator.wave_index();
  state.frequency_hz = generator.frequency_hz();
  state.max_frequency_hz = GetMaxFrequencyHz(state.wave_index);
  state.frequency_step_hz = generator.section().FrequencyStepHz();
  state.duty_percent = generator.duty_cycle();
  state.duty_adjustable = state.wave_index == kSquareWaveIndex && generator.section().HasDutyCycle();
  state.sweep = generator.sweep();
  state.levels_adjustable = generator.IsOmbe205X();
  if (state.levels_adjustable) {
    state.amplitude = {generator.GetZoom(), generator.GetZoomRange().value_or(kWholeCodeRange)};
    state.bias = {generator.GetBias(), generator.GetBiasRange().value_or(kWholeCodeRange)};
  }
  return state;
}

double GeneratorController::GetMaxFrequencyHz(int wave_index) const {
  return source() != nullptr ? MaxFrequencyHz(source()->section(), wave_index) : 0;
}

void GeneratorController::SelectWave(int wave_index) {
  if (source() == nullptr) return;
  source()->SelectWave(wave_index);
  if (source()->frequency_hz() > GetMaxFrequencyHz(wave_index)) SetFrequency(source()->frequency_hz());
}

void GeneratorController::SetFrequency(double hz) {
  if (source() != nullptr)
    source()->SetFrequency(std::max(0.0, std::min(hz, GetMaxFrequencyHz(source()->wave_index()))));
}

void GeneratorController::SetDutyCycle(int percent) {
  if (source() != nullptr) source()->SetDutyCycle(std::clamp(percent, kDutyCycleRange.low, kDutyCycleRange.high));
}

void GeneratorController::SetAmplitude(int code) {
  if (source() != nullptr) source()->SetZoom(code);
}

void GeneratorController::SetBias(int code) {
  if (source() != nullptr) source()->SetBias(code);
}

Status GeneratorController::StartOutput() {
  return Start(false, [this] { return source()->Start(); });
}

Status GeneratorController::StartSweep(const SweepSettings& sweep) {
  return Start(true, [&] { return source()->StartSweep(sweep); });
}

Status GeneratorController::Start(bool sweep, const std::function<bool()>& start) {
  if (source() == nullptr || source()->IsRunning()) return {};
  sweeping_ = sweep;
  if (start()) return {};
  return Status::Failure("Open the device failed, please check whether the other software using the device!");
}

void GeneratorController::Stop() {
  if (source() != nullptr) source()->Stop();
}

}  // namespace korvane
