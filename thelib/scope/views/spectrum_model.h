#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "scope/readouts.h"
#include "scope/views/trace_names.h"
#include "scope/views/view_model.h"

namespace korvane {

/// Fits the trace's value axis to the lowest and highest value of its spectrum.
void FitValueAxisToSpectrum(SharedAxes& axes, std::string_view trace, std::span<const double> values);
/// Shows the whole spectrum, from 0 to half the rate, once a fit is pending.
bool ShowWholeSpectrum(SharedAxes& axes, const SbqCalMsg& record, bool pending);

/// Where the editions differ. Both run on the calculation thread, under the model's lock, for a spectrum just written.
struct SpectrumHooks {
  /// Once a fit of the trace's axis is pending.
  std::function<void(SharedAxes&, std::string_view trace, std::span<const double>)> fit_value_axis =
      FitValueAxisToSpectrum;
  /// For every spectrum. `pending` says whether a fit is asked for; the answer whether one was made, which ends that.
  std::function<bool(SharedAxes&, const SbqCalMsg&, bool pending)> fit_frequency_axis = ShowWholeSpectrum;
  /// Whether a new rate asks for a fit when the axis reached the top of the spectrum before; else the view follows
  /// the rate itself.
  bool fit_to_new_rate = true;
};

/// Feeds the tracks "FFT1" and "FFT2", in hertz, and keeps their harmonic analyses. It fits each axis to the first
/// spectrum, and again whenever the source has changed its settings; the frequency axis also to a new rate.
class SpectrumModel : public ViewModel {
 public:
  SpectrumModel(SbqCalCenterMng& calculation, std::function<void()> on_changed, SpectrumHooks hooks = {})
      : ViewModel(calculation, std::move(on_changed)), hooks_(std::move(hooks)) {}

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
  void ShowSpectrum(FftTrace trace, bool phase_on, const PinyuInfoEx& result);

  const SpectrumHooks hooks_;
  PerFftTrace<ViewHarmonicInfo> harmonics_{};
  PerFftTrace<bool> value_fit_pending_{{true, true}};
  bool frequency_fit_pending_ = true;
  /// The rate of each trace's last spectrum, 0 before the first.
  PerFftTrace<std::uint32_t> shown_rates_{};
  PerFftTrace<std::optional<FftRequest>> requests_;

  PerFftTrace<FftSubscription> consumers_;
};

}  // namespace korvane
