#pragma once

#include "Halvard/views/basic_view.h"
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
  /// Restarts the trace's average or peak hold.
  void ResetFftHistory(FftTrace trace) { model_.ResetHistory(trace); }
  void SetLogFrequency(bool on) { plot_.SetLogFrequencyAxis(on); }

 private:
  void UpdateRequests() override;
  void ShowReadouts() override { harmonics_ = model_.GetHarmonics(); }

  /// After a change that puts the trace's values in another range or unit.
  void RestartAndFit(FftTrace trace);

  PerFftTrace<FFTParaInfo> parameters_;
  SpectrumModel model_;
  PerFftTrace<ViewHarmonicInfo> harmonics_;
  ProfessionalSpectrumLogPlot plot_;
};

}  // namespace korvane::halvard
