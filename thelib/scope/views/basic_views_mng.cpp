#include "scope/views/basic_views_mng.h"

#include <string>

namespace korvane {
namespace {

/// Calls `visit(setting name, flag)` for every flag.
void ForEachFlag(auto& display, const auto& visit) {
  const auto visit_trace = [&](auto trace, const auto& keys, auto& flags) {
    for (std::size_t i = 0; i < keys.size(); ++i) visit(std::string(TraceName(trace)).append(keys[i]), flags.shown[i]);
  };
  visit("SbqDisSample", display.switches.sample_rate);
  visit("SbqDisHardFreq", display.switches.hard_freq);
  for (const WaveTrace trace : kMeasuredTraces) visit_trace(trace, kMeasureKeys, display.waves[trace]);
  for (const FftTrace trace : kFftTraces) visit_trace(trace, kFftKeys, display.spectra[trace]);
}

}  // namespace

void CSbqBasicViewsMng::LoadSettings(const Settings& settings) {
  MeasureDisplay stored;
  ForEachFlag(stored, [&](std::string_view name, bool& flag) { flag = settings.GetInt(name, flag) != 0; });
  SetDisplay(stored);
}

void CSbqBasicViewsMng::SaveSettings(Settings& settings) const {
  ForEachFlag(display_, [&](std::string_view name, bool flag) { settings.SetBool(name, flag); });
}

void CSbqBasicViewsMng::SetDisplay(const MeasureDisplay& display) {
  display_ = display;
  views_.Notify();
}

}  // namespace korvane
