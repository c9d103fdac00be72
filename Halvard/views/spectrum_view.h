#pragma once

#include "Halvard/views/basic_view.h"
#include "scope/views/spectrum_control.h"
#include "scope/views/spectrum_model.h"
#include "scopeui/plots/spectrum_plot.h"

namespace korvane::halvard {

/// The "Spectrum" window: two spectra, each with settings of its own, which are kept for the next window that opens.
class CSbqFenxiView : public CSbqBasicView {
  Q_OBJECT

 public:
  explicit CSbqFenxiView(const ViewContext& context);
  ~CSbqFenxiView() override;

  ViewPaneInfo GetPaneInfo() const override;

  void SetFftPower(FftTrace trace, bool on) { control_.SetFftPower(trace, on); }
  /// CH1, CH2 or Math.
  void SetFftSource(FftTrace trace, WaveTrace source) { control_.SetFftSource(trace, source); }
  void SetFftLength(FftTrace trace, std::size_t length) { control_.SetFftLength(trace, length); }
  void SetFftWindow(FftTrace trace, double parameter, WindowType window) {
    control_.SetFftWindow(trace, parameter, window);
  }
  void SetFftWindowPara(FftTrace trace, double parameter) { control_.SetFftWindowPara(trace, parameter); }
  void SetFftDisplayStyle(FftTrace trace, SpectrumStyle style) { control_.SetFftDisplayStyle(trace, style); }
  void SetFftPhase(FftTrace trace, bool phase_on, PhaseUnit phase_unit, AmplitudeUnit magnitude_unit) {
    control_.SetFftPhase(trace, phase_on, phase_unit, magnitude_unit);
  }
  void SetFftMagUnit(FftTrace trace, AmplitudeUnit unit) { control_.SetFftMagUnit(trace, unit); }
  void SetFftPhaseUnit(FftTrace trace, PhaseUnit unit) { control_.SetFftPhaseUnit(trace, unit); }
  /// Restarts the trace's average or peak hold.
  void ResetFftHistory(FftTrace trace) { model_.ResetHistory(trace); }
  void SetLogFrequency(bool on) { plot_.SetLogFrequencyAxis(on); }

 private:
  void UpdateRequests() override { control_.UpdateRequests(); }
  void ShowReadouts() override { harmonics_ = model_.GetHarmonics(); }

  SpectrumModel model_;
  SpectrumControl control_;
  PerFftTrace<ViewHarmonicInfo> harmonics_;
  ProfessionalSpectrumLogPlot plot_;
};

}  // namespace korvane::halvard
