#pragma once

#include <optional>

#include "scope/readouts.h"
#include "scope/views/trace_names.h"
#include "scope/views/view_model.h"

namespace korvane {

/// Feeds the tracks "FFT1" and "FFT2", in hertz, and keeps their harmonic analyses. It fits each axis to the first
/// spectrum, and again whenever the source has changed its settings.
class SpectrumModel : public ViewModel {
 public:
  using ViewModel::ViewModel;

  /// Sets what a trace shows; nothing takes it off. A change removes its track until the next frame.
  void SetRequest(FftTrace trace, const std::optional<FftRequest>& request);
  /// Restarts the trace's average or peak hold.
  void ResetHistory(FftTrace trace) { calculation_.ResetFftHistory(consumers_[trace]); }

  /// Has the trace's axis fitted to its next spectrum.
  void RequestValueFit(FftTrace trace);
  /// Whether the next spectrum sets the frequency axis to its whole width.
  void SetFrequencyFitPending(bool pending);

  PerFftTrace<ViewHarmonicInfo> GetHarmonics() const;

 private:
  void OnFftResult(FftTrace trace, bool phase_on, ResultCode code, const PinyuInfoEx& result);
  void ShowSpectrum(FftTrace trace, std::span<const double> values, const SbqCalMsg& record);

  PerFftTrace<ViewHarmonicInfo> harmonics_{};
  PerFftTrace<bool> value_fit_pending_{{true, true}};
  bool frequency_fit_pending_ = true;
  PerFftTrace<std::optional<FftRequest>> requests_;

  PerFftTrace<FftSubscription> consumers_;
};

}  // namespace korvane
