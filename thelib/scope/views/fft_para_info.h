#pragma once

#include "axes/plot_unit.h"
#include "dsp/pipeline/spectrum_result.h"
#include "platform/settings.h"
#include "scope/views/trace_names.h"

namespace korvane {

/// The settings of one spectrum trace.
struct FFTParaInfo {
  bool power = false;  ///< The trace is computed and shown.
  WaveTrace source = WaveTrace::kCh1;
  std::size_t length = 262144;
  WindowType window = WindowType::kBlackman;
  double window_parameter = 1;
  AmplitudeUnit magnitude_unit = AmplitudeUnit::kVrms;
  PhaseUnit phase_unit = PhaseUnit::kRadians;
  bool phase_on = false;  ///< The trace shows the phase, not the magnitude.
  SpectrumStyle display_style = SpectrumStyle::kMagnitude;

  /// A value that is missing or invalid stays as it is.
  void Load(const Settings& settings, FftTrace trace);
  void Save(Settings& settings, FftTrace trace) const;

  /// `input` is what `source` stands for at present.
  FftRequest ToRequest(const FilteredSource& input) const;

  bool operator==(const FFTParaInfo&) const = default;
};

/// What a trace's values are in: the phase in its unit, or else the magnitude's.
constexpr PlotUnitType FftTraceUnit(const FFTParaInfo& fft) {
  if (!fft.phase_on) return SpectrumRefToUnitType(static_cast<std::uint32_t>(fft.magnitude_unit));
  return fft.phase_unit == PhaseUnit::kDegrees ? PlotUnitType::kDegrees : PlotUnitType::kRadians;
}

}  // namespace korvane
