#include "scope/views/fft_para_info.h"

#include <fmt/format.h>

#include <algorithm>

#include "device/stored_values.h"
#include "scope/setting_texts.h"

namespace korvane {
namespace {

struct Names {
  explicit Names(FftTrace trace) : suffix(TraceName(trace)) {}
  std::string Name(std::string_view field) const { return fmt::format("FFTParaInfo_{}_{}", field, suffix); }

  std::string_view suffix;
  std::string source = Name("source_name");
  std::string power = Name("power");
  std::string length = Name("fft_n");
  std::string window = Name("window");
  std::string window_parameter = Name("window_para");
  std::string magnitude_unit = Name("mag_ref_type");
  std::string phase_unit = Name("ph_ref_type");
  std::string phase_on = Name("active_phase");
  std::string display_style = Name("disp_style");
};

}  // namespace

void FFTParaInfo::Load(const Settings& settings, FftTrace trace) {
  const Names names(trace);
  if (const std::string name = settings.GetText(names.source); TraceName(MeasuredTraceNamed(name)) == name) {
    source = MeasuredTraceNamed(name);
  }
  power = settings.GetInt(names.power, power) != 0;
  if (const auto stored = static_cast<std::size_t>(settings.GetInt(names.length, 0, 0));
      TransformLength(stored) == stored) {
    length = stored;
  }
  window = static_cast<WindowType>(settings.GetInt(names.window, static_cast<int>(window), 0, kWindowTypeCount - 1));
  window_parameter = ReadScaled(settings, names.window_parameter, window_parameter, kThousandths);
  if (const auto limits = WindowParameterLimits(window);
      WindowHasParameter(window) && std::clamp(window_parameter, limits.lowest, limits.highest) != window_parameter) {
    window_parameter = window_default_param(window);
  }
  magnitude_unit = ReadCode(settings, names.magnitude_unit, magnitude_unit, kFftPowerUnits);
  phase_unit = ReadCode(settings, names.phase_unit, phase_unit, kPhaseUnits);
  phase_on = settings.GetInt(names.phase_on, phase_on) != 0;
  display_style = ReadCode(settings, names.display_style, display_style, kFftDisplayStyles);
}

void FFTParaInfo::Save(Settings& settings, FftTrace trace) const {
  const Names names(trace);
  settings.SetText(names.source, TraceName(source));
  settings.SetBool(names.power, power);
  WriteCode(settings, names.length, length);
  WriteCode(settings, names.window, window);
  WriteScaled(settings, names.window_parameter, window_parameter, kThousandths);
  WriteCode(settings, names.magnitude_unit, magnitude_unit);
  WriteCode(settings, names.phase_unit, phase_unit);
  settings.SetBool(names.phase_on, phase_on);
  WriteCode(settings, names.display_style, display_style);
}

FftRequest FFTParaInfo::ToRequest(const FilteredSource& input) const {
  return {.spectrum = {.input = input,
                       .amplitude_unit = magnitude_unit,
                       .phase_unit = phase_unit,
                       .window = window,
                       .window_parameter = window_parameter,
                       .length = length},
          .style = display_style,
          .phase_on = phase_on};
}

}  // namespace korvane
