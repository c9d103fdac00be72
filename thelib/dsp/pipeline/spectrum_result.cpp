#include "dsp/pipeline/spectrum_result.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

#include "numeric/window/main_lobe.h"
#include "wave/measure/statistics.h"

namespace korvane {
namespace {

constexpr double kRectangleLobe = 1;

/// The RMS value of each bin times `factor`.
[[gnu::always_inline]] inline void RmsOfBins(std::span<const double> re, std::span<const double> im, double factor,
                                             std::span<double> magnitudes) {
#pragma omp simd
  for (std::size_t bin = 0; bin < magnitudes.size(); ++bin) {
    magnitudes[bin] = std::sqrt((re[bin] * re[bin] + im[bin] * im[bin]) / 2) * factor;
  }
}

#if defined(__x86_64__)
// Without fused products, which would make the magnitudes differ from those of other processors.
[[gnu::target("avx2")]] void RmsOfBinsWide(std::span<const double> re, std::span<const double> im, double factor,
                                           std::span<double> magnitudes) {
  RmsOfBins(re, im, factor, magnitudes);
}
#endif

void Magnitudes(std::span<const double> re, std::span<const double> im, double factor, std::span<double> magnitudes) {
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) return RmsOfBinsWide(re, im, factor, magnitudes);
#endif
  RmsOfBins(re, im, factor, magnitudes);
}

}  // namespace

std::size_t TransformLength(std::size_t length) {
  return std::bit_ceil(std::clamp(length, kMinTransformLength, kMaxTransformLength));
}

PinyuInfo::PinyuInfo(SpectrumKey key, std::shared_ptr<const BoxingFilterInfo> waveform,
                     std::shared_ptr<SpectrumTransform> transform)
    : key_(std::move(key)),
      waveform_(std::move(waveform)),
      transform_(std::move(transform)),
      magnitudes_(transform_->length / 2),
      phases_(magnitudes_.size()),
      main_lobe_(MainLobeHalfWidth(key_.window, key_.window_parameter).value_or(kRectangleLobe)) {}

std::span<const double> PinyuInfo::WindowedSamples() {
  const LineDoubles& samples = waveform_->analysed().samples;
  const std::size_t count = std::min(samples.size(), transform_->length);
  if (!window_ || window_->values.size() != count) {
    window_ = CachedWindow(key_.window, count, key_.window_parameter);
    lobe_half_width_ = main_lobe_;
    // A taper over two samples leaves nothing of them.
    if (!window_ || !(window_->mean > 0)) {
      window_ = CachedWindow(WindowType::kRectangle, count, 0);
      lobe_half_width_ = kRectangleLobe;
    }
  }
  return std::span(samples).first(count);
}

void PinyuInfo::Update() {
  const SbqCalMsg& record = waveform_->record();
  if (!record.has_samples()) return;
  handed_over_ = false;

  // The transform windows the samples as it reads them, and takes the rest for zeros.
  const std::span<const double> samples = WindowedSamples();
  auto& [length, engine, re, im] = *transform_;
  const double scale = window_->mean * static_cast<double>(samples.size());
  // Every bin but DC has a mirror image, and DC is its own RMS value. The phases are cut off by the RMS of one image.
  if (phase_on_) {
    re.resize(length / 2 + 1);
    im.resize(length / 2 + 1);
    engine.ForwardWindowed(samples, window_->values, length, re, im, scale);
    Magnitudes(re, im, 1, magnitudes_);
    spectrum_phase(re, im, magnitudes_, key_.phase_unit, phases_);
    ScaleSamples(std::span(magnitudes_).subspan(1), 2);
    magnitudes_.front() = std::abs(re.front());
  } else {
    engine.RmsWindowed(samples, window_->values, length, magnitudes_, scale, 2);
  }

  // A record shorter than the transform has a wider lobe in its bins.
  const double lobe_half_width =
      lobe_half_width_ * static_cast<double>(length) / static_cast<double>(window_->values.size());
  harmonics_ = harmonic_analysis(magnitudes_, key_.amplitude_unit, record.data.fft_frequency_hz,
                                 record.header.sample_rate, lobe_half_width);
  amplitude_to_unit(key_.amplitude_unit, magnitudes_);
}

bool PinyuInfo::HandOverMagnitudes(LineDoubles& buffer) {
  if (buffer.size() != magnitudes_.size()) return false;
  magnitudes_.swap(buffer);
  handed_over_ = true;
  return true;
}

void PinyuInfo::Restore() {
  if (handed_over_) Update();
}

PinyuInfoEx::PinyuInfoEx(std::shared_ptr<PinyuInfo> spectrum, SpectrumStyle style)
    : spectrum_(std::move(spectrum)),
      style_(style),
      held_magnitudes_(holds() ? spectrum_->magnitudes().size() : 0),
      held_phases_(held_magnitudes_.size()) {}

void PinyuInfoEx::EnablePhases() {
  if (!phase_on_) ResetHistory();
  phase_on_ = true;
  spectrum_->EnablePhases();
}

void PinyuInfoEx::Update() {
  if (!holds() || !record().has_samples()) return;
  if (held_sample_rate_ != record().header.sample_rate) ResetHistory();
  Hold(spectrum_->magnitudes(), held_magnitudes_);
  if (phase_on_) Hold(spectrum_->phases(), held_phases_);
  held_sample_rate_ = record().header.sample_rate;
  has_history_ = true;
}

void PinyuInfoEx::Hold(std::span<const double> latest, std::span<double> held) const {
  if (!has_history_) {
    std::ranges::copy(latest, held.begin());
  } else if (style_ == SpectrumStyle::kAverage) {
    std::ranges::transform(latest, held, held.begin(), [](double now, double before) { return (now + before) / 2; });
  } else {
    std::ranges::transform(latest, held, held.begin(), [](double now, double before) { return std::max(now, before); });
  }
}

}  // namespace korvane
