#include "scope/views/spectrum_control.h"

#include <algorithm>

namespace korvane {

SpectrumControl::SpectrumControl(SpectrumModel& model, Hooks hooks) : model_(model), hooks_(std::move(hooks)) {}

void SpectrumControl::Load(const Settings& settings) {
  for (const FftTrace trace : kFftTraces) parameters_[trace].Load(settings, trace);
}

void SpectrumControl::Save(Settings& settings) const {
  for (const FftTrace trace : kFftTraces) parameters_[trace].Save(settings, trace);
}

void SpectrumControl::UpdateRequests() {
  for (const FftTrace trace : kFftTraces) {
    const FFTParaInfo& fft = parameters_[trace];
    model_.SetRequest(trace, fft.power ? std::optional(fft.ToRequest(hooks_.source_of(fft.source))) : std::nullopt);
  }
}

void SpectrumControl::RestartAndFit(FftTrace trace) {
  // In this order no spectrum of the old kind can use up the fit, and none of the new kind can miss it.
  model_.SetRequest(trace, std::nullopt);
  model_.RequestValueFit(trace);
  hooks_.unit_changed(trace, FftTraceUnit(parameters_[trace]));
  UpdateRequests();
}

void SpectrumControl::SetFftPower(FftTrace trace, bool on) {
  model_.SetFrequencyFitPending(std::ranges::none_of(parameters_, &FFTParaInfo::power));
  parameters_[trace].power = on;
  RestartAndFit(trace);
}

void SpectrumControl::SetFftSource(FftTrace trace, WaveTrace source) {
  parameters_[trace].source = source;
  RestartAndFit(trace);
}

void SpectrumControl::SetFftLength(FftTrace trace, std::size_t length) {
  parameters_[trace].length = length;
  UpdateRequests();
}

void SpectrumControl::SetFftWindow(FftTrace trace, double parameter, WindowType window) {
  parameters_[trace].window = window;
  SetFftWindowPara(trace, parameter);
}

void SpectrumControl::SetFftWindowPara(FftTrace trace, double parameter) {
  parameters_[trace].window_parameter = parameter;
  UpdateRequests();
}

void SpectrumControl::SetFftDisplayStyle(FftTrace trace, SpectrumStyle style) {
  parameters_[trace].display_style = style;
  UpdateRequests();
}

void SpectrumControl::SetFftPhase(FftTrace trace, bool phase_on, PhaseUnit phase_unit, AmplitudeUnit magnitude_unit) {
  parameters_[trace].phase_on = phase_on;
  parameters_[trace].phase_unit = phase_unit;
  SetFftMagUnit(trace, magnitude_unit);
}

void SpectrumControl::SetFftMagUnit(FftTrace trace, AmplitudeUnit unit) {
  parameters_[trace].magnitude_unit = unit;
  RestartAndFit(trace);
}

void SpectrumControl::SetFftPhaseUnit(FftTrace trace, PhaseUnit unit) {
  parameters_[trace].phase_unit = unit;
  RestartAndFit(trace);
}

}  // namespace korvane
