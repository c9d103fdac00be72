#include "generator/generator_controller.h"

#include <algorithm>

#include "device/board/board_claims.h"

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

int Clamp(int value, CodeRange range) { return std::clamp(value, range.low, range.high); }

}  // namespace

GeneratorController::GeneratorController(HsfMngCenter& store, const Post& post, std::function<void()> on_board_changed,
                                         GeneratorOptions options)
    : store_(store),
      options_(std::move(options)),
      binder_(store.devices(), post,
              {.part = BoardPart::kGenerator,
               .bound = [this] { return source() != nullptr ? source()->GetDevDisplayName() : std::string(); },
               .bind = [this](const std::string& name) { return store_.SelectDevice(name) != nullptr; },
               .unbind = [this] { store_.SaveAndRelease(); },
               .on_changed = std::move(on_board_changed)}) {}

GeneratorFormState GeneratorController::GetState() const {
  using Mode = GeneratorFormState::Mode;
  GeneratorFormState state;
  state.amplitude.range = options_.first_amplitude_range;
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
  state.sweep_limits = GetSweepLimits(state.sweep.wave_index);
  state.levels_adjustable = generator.IsOmbe205X();
  if (state.levels_adjustable) {
    state.amplitude = {generator.GetZoom(), generator.GetZoomRange().value_or(kWholeCodeRange)};
    state.bias = {generator.GetBias(), generator.GetBiasRange().value_or(kWholeCodeRange)};
  }
  const bool strict = options_.locks_running_sweep;
  state.duty_enabled = state.duty_adjustable && (!strict || state.wave_group_enabled());
  state.sweep_fields_enabled = strict ? state.mode == Mode::kStopped : state.sweep_group_enabled();
  return state;
}

double GeneratorController::GetMaxFrequencyHz(int wave_index) const {
  return source() != nullptr ? MaxFrequencyHz(source()->section(), wave_index) : 0;
}

SweepLimits GeneratorController::GetSweepLimits(int wave_index) const {
  return options_.sweep_limits ? options_.sweep_limits(GetMaxFrequencyHz(wave_index)) : SweepLimits{};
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
  if (source() != nullptr) source()->SetDutyCycle(Clamp(percent, options_.duty_percent));
}

void GeneratorController::SetAmplitude(int code) {
  if (source() != nullptr) source()->SetZoom(code);
}

void GeneratorController::SetBias(int code) {
  if (source() != nullptr) source()->SetBias(code);
}

void GeneratorController::SetSweep(const SweepSettings& sweep) {
  if (source() == nullptr) return;
  const SweepLimits limits = GetSweepLimits(sweep.wave_index);
  source()->SetSweep({.wave_index = sweep.wave_index,
                      .duty_percent = Clamp(sweep.duty_percent, options_.sweep_duty_percent),
                      .start_hz = limits.start_hz.Clamp(sweep.start_hz),
                      .stop_hz = limits.stop_hz.Clamp(sweep.stop_hz),
                      .step_hz = limits.step_hz.Clamp(sweep.step_hz),
                      .step_time = limits.step_time.Clamp(sweep.step_time)});
}

Status GeneratorController::StartOutput(const CommitFields& commit) {
  return Start(false, commit, [this] { return source()->Start(); });
}

Status GeneratorController::StartSweep(const CommitFields& commit) {
  return Start(true, commit, [this] { return source()->StartSweep(source()->sweep()); });
}

Status GeneratorController::StartSweep(const SweepSettings& sweep) {
  return StartSweep([&] {
    SetSweep(sweep);
    return true;
  });
}

Status GeneratorController::Start(bool sweep, const CommitFields& commit, const std::function<bool()>& start) {
  if (source() == nullptr || source()->IsRunning()) return {};
  if (commit && (!commit() || source() == nullptr)) return {};
  sweeping_ = sweep;
  if (start()) return {};
  return Status::Failure(std::string(kOpenFailedText));
}

void GeneratorController::Stop() {
  if (source() != nullptr) source()->Stop();
}

}  // namespace korvane
