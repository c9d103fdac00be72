#include "generator/generator_store.h"

#include "device/sources/factories.h"
#include "device/stored_values.h"

namespace korvane {
namespace {

struct Names {
  explicit Names(const std::string& display_name) : prefix(display_name.substr(0, display_name.find('.')) + "_DDS_") {}

  std::string prefix;
  std::string wave = prefix + "Boxing";
  std::string duty = prefix + "DutyCycle";
  std::string frequency = prefix + "Pinlv";
  std::string sweep_wave = prefix + "SweepBoxing";
  std::string sweep_duty = prefix + "SweepDutyCycle";
  std::string sweep_start = prefix + "SweepStartFreq";
  std::string sweep_stop = prefix + "SweepStopFreq";
  std::string sweep_step = prefix + "SweepInrcFreq";
  std::string sweep_time = prefix + "SweepInrcTime";
  std::string amplitude = prefix + "VALUE_ZOOM";
  std::string bias = prefix + "VALUE_BIAS";
};

void Load(const Settings& settings, BasicHsfUsbWave& source) {
  const Names names(source.GetDevDisplayName());
  const auto read_wave = [&](const std::string& name, int fallback) {
    const int stored = settings.GetInt(name, fallback, 0, kWaveKindCount - 1);
    return source.section().FindWave(WaveCode(stored)) != nullptr ? stored : fallback;
  };
  source.SelectWave(read_wave(names.wave, source.wave_index()));
  source.SetDutyCycle(settings.GetInt(names.duty, source.duty_cycle(), kDutyCycleRange.low, kDutyCycleRange.high));
  source.SetFrequency(std::min<double>(settings.GetInt(names.frequency, TruncateTolerant(source.frequency_hz()), 0),
                                       MaxFrequencyHz(source.section(), source.wave_index())));
  const SweepSettings held = source.sweep();
  source.SetSweep({.wave_index = read_wave(names.sweep_wave, held.wave_index),
                   .duty_percent = settings.GetInt(names.sweep_duty, held.duty_percent, 0, 100),
                   .start_hz = ReadUnsigned(settings, names.sweep_start, held.start_hz),
                   .stop_hz = ReadUnsigned(settings, names.sweep_stop, held.stop_hz),
                   .step_hz = ReadUnsigned(settings, names.sweep_step, held.step_hz),
                   .step_time = ReadUnsigned(settings, names.sweep_time, held.step_time)});
  source.SetZoom(settings.GetInt(names.amplitude, source.GetZoom()));
  source.SetBias(settings.GetInt(names.bias, source.GetBias()));
}

void Save(Settings& settings, const BasicHsfUsbWave& source) {
  const Names names(source.GetDevDisplayName());
  const SweepSettings sweep = source.sweep();
  settings.SetInt(names.wave, source.wave_index());
  settings.SetInt(names.duty, source.duty_cycle());
  settings.SetInt(names.frequency, TruncateTolerant(source.frequency_hz()));
  settings.SetInt(names.sweep_wave, sweep.wave_index);
  settings.SetInt(names.sweep_duty, sweep.duty_percent);
  settings.SetInt(names.sweep_start, sweep.start_hz);
  settings.SetInt(names.sweep_stop, sweep.stop_hz);
  settings.SetInt(names.sweep_step, sweep.step_hz);
  settings.SetInt(names.sweep_time, sweep.step_time);
  settings.SetInt(names.amplitude, source.GetZoom());
  settings.SetInt(names.bias, source.GetBias());
}

}  // namespace

double MaxFrequencyHz(const hanshufashengqides& generator, int wave_index) {
  const hsfwavedes* wave = generator.FindWave(WaveCode(wave_index));
  return wave != nullptr ? wave->max_frequency_hz : 0;
}

BasicHsfUsbWave* HsfMngCenter::SelectDevice(std::string_view display_name) {
  const auto board = display_name.empty() ? nullptr : devices_.FindDeviceByName(display_name);
  SaveAndRelease();
  source_ = CreateHsfUsbWave(board);
  if (source_ && IsSettingMemoryOn(settings_)) Load(settings_, *source_);
  return source();
}

void HsfMngCenter::SaveAndRelease() {
  if (source_ && IsSettingMemoryOn(settings_)) Save(settings_, *source_);
  source_.reset();
}

}  // namespace korvane
