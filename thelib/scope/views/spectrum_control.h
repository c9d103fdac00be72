#pragma once

#include <functional>

#include "scope/views/fft_para_info.h"
#include "scope/views/spectrum_model.h"

namespace korvane {

/// The settings of a spectrum window's two traces and the rules that follow from them: which spectrum each trace asks
/// its model for, when the axes are fitted anew, and which unit a trace shows. Its window draws; the pane sets.
/// For the UI thread.
class SpectrumControl {
 public:
  struct Hooks {
    /// What a trace of the waveform windows stands for now, with the filter that the window applies to it.
    std::function<FilteredSource(WaveTrace)> source_of;
    /// A trace's values are in another unit from now on.
    std::function<void(FftTrace, PlotUnitType)> unit_changed;
  };

  /// The model outlives the control.
  SpectrumControl(SpectrumModel& model, Hooks hooks);

  const PerFftTrace<FFTParaInfo>& parameters() const { return parameters_; }
  /// Asks for nothing yet; see UpdateRequests.
  void Load(const Settings& settings);
  void Save(Settings& settings) const;

  /// Asks the model for what the settings, the filters and the math channel now stand for.
  void UpdateRequests();

  void SetFftPower(FftTrace trace, bool on);
  /// CH1, CH2 or Math.
  void SetFftSource(FftTrace trace, WaveTrace source);
  void SetFftLength(FftTrace trace, std::size_t length);
  void SetFftWindow(FftTrace trace, double parameter, WindowType window);
  void SetFftWindowPara(FftTrace trace, double parameter);
  void SetFftDisplayStyle(FftTrace trace, SpectrumStyle style);
  void SetFftPhase(FftTrace trace, bool phase_on, PhaseUnit phase_unit, AmplitudeUnit magnitude_unit);
  void SetFftMagUnit(FftTrace trace, AmplitudeUnit unit);
  void SetFftPhaseUnit(FftTrace trace, PhaseUnit unit);

 private:
  /// After a change that puts the trace's values in another range or unit.
  void RestartAndFit(FftTrace trace);

  SpectrumModel& model_;
  const Hooks hooks_;
  PerFftTrace<FFTParaInfo> parameters_;
};

}  // namespace korvane
