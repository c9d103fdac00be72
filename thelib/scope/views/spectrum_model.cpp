#include "scope/views/spectrum_model.h"

#include "wave/measure/statistics.h"
#include "wavefile/tracks/wave_log_track.h"

namespace korvane {
namespace {

ViewHarmonicInfo ToReadout(const HarmonicInfo& info) {
  return {.amplitude_unit = static_cast<std::uint32_t>(info.m_unit),
          .frequencies_hz = info.m_harmonic_freq,
          .amplitudes = info.m_harmonic_amplitude,
          .snr_db = info.m_snr_value,
          .sinad_db = info.m_sinad_value,
          .enob_bits = info.m_enob_value,
          .thd_db = info.m_thd_db_value,
          .thd_percent = info.m_thd_percent_value,
          .sfdr_db = info.m_sfdr_value};
}

bool ReachesTop(const AxisRange& shown, std::uint32_t sample_rate) {
  return shown.high >= (sample_rate / 2) * (1 - 1e-9);
}

}  // namespace

void FitValueAxisToSpectrum(SharedAxes& axes, std::string_view trace, std::span<const double> values) {
  const auto [minimum, maximum] = SampleMinMax(values);
  axes.Change(ValueAxisFit{std::string(trace), {minimum, maximum}});
}

bool ShowWholeSpectrum(SharedAxes& axes, const SbqCalMsg& record, bool pending) {
  if (pending) axes.Change(TimeAxisFit{{0, static_cast<double>(record.header.sample_rate) / 2}});
  return pending;
}

void SpectrumModel::SetRequest(FftTrace trace, const std::optional<FftRequest>& request) {
  if (std::exchange(requests_[trace], request) == request) return;
  consumers_[trace].Reset();
  if (!request) return;
  consumers_[trace] = calculation_.AddFftConsumer(
      *request, [this, trace, phase_on = request->phase_on](ResultCode code, const PinyuInfoEx& result) {
        OnFftResult(trace, phase_on, code, result);
        Changed();
      });
}

void SpectrumModel::RequestValueFit(FftTrace trace) {
  const std::lock_guard lock(mutex_);
  value_fit_pending_[trace] = true;
}

void SpectrumModel::SetFrequencyFitPending(bool pending) {
  const std::lock_guard lock(mutex_);
  frequency_fit_pending_ = pending;
}

PerFftTrace<ViewHarmonicInfo> SpectrumModel::GetHarmonics() const {
  const std::lock_guard lock(mutex_);
  return harmonics_;
}

void SpectrumModel::OnFftResult(FftTrace trace, bool phase_on, ResultCode code, const PinyuInfoEx& result) {
  const std::lock_guard lock(mutex_);
  const SbqCalMsg& record = result.record();
  if (code == ResultCode::kResult && record.header.settings_changed) {
    value_fit_pending_.fill(true);
    frequency_fit_pending_ = true;
  }

  if (code == ResultCode::kRemoved || EndsTrace(record.status)) {
    store_.RemoveTrack(TraceName(trace));
    harmonics_[trace] = {};
  } else if (record.has_samples() && result.GetCount() > 0) {
    ShowSpectrum(trace, phase_on, result);
    harmonics_[trace] = ToReadout(result.spectrum().harmonics());
  }
}

void SpectrumModel::ShowSpectrum(FftTrace trace, bool phase_on, const PinyuInfoEx& result) {
  const std::string name(TraceName(trace));
  const SbqCalMsg& record = result.record();
  const std::span<const double> values = phase_on ? result.GetPhases() : result.GetMagnitudes();
  const std::uint32_t rate = record.header.sample_rate;
  const std::uint32_t nyquist_hz = rate / 2;
  // Fitted before the values may be handed over to the store.
  if (std::exchange(value_fit_pending_[trace], false)) hooks_.fit_value_axis(axes_, name, values);
  // An axis that reached the top of the spectrum before a change of rate would now end beyond or short of it: it
  // follows the new one. An axis that shows a lower band stays.
  const std::uint32_t old_rate = std::exchange(shown_rates_[trace], rate);
  if (hooks_.fit_to_new_rate && old_rate != 0 && old_rate != rate &&
      ReachesTop(axes_.geometry().GetTimeAxisRange(), old_rate)) {
    frequency_fit_pending_ = true;
  }
  {
    const auto whole_frame = store_.Lock();
    if (!KeepTrack(name, values.size(), rate)) {
      store_.AddLogTrack(name, values.size(), {SampleFormat::kDouble, record.key.channel, rate}, 0, nyquist_hz);
      store_.OrderTracks(kFftTraceNames);
    }
    // The track takes the magnitudes where it may, and gives the pipeline its old ones to write the next into.
    const bool handed_over = !phase_on && store_.WithTrack<WaveLogTrack>(name, [&](WaveLogTrack& track) {
      return track.SwapValues([&](LineDoubles& held) { return result.HandOverMagnitudes(held); });
    });
    if (!handed_over) store_.WriteTrack(name, values);
  }
  if (hooks_.fit_frequency_axis(axes_, record, frequency_fit_pending_)) frequency_fit_pending_ = false;
}

}  // namespace korvane
