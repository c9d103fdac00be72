#include "numeric/fft/fft_engine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "numeric/fft/fft.h"
#include "numeric/fft/lanes.h"
#include "numeric/fft/real_transform.h"
#include "platform/assertion.h"

namespace korvane {
namespace {

bool CheckLengths(std::size_t length, std::span<const double> re, std::span<const double> im) {
  return KORVANE_CHECK(std::has_single_bit(length) && re.size() > length / 2 && im.size() > length / 2);
}

/// For lengths that do not fill the vector lanes: the first `filled` samples, windowed where there is a window.
void ForwardShort(const double* samples, const double* window, std::size_t filled, std::size_t length,
                  std::span<double> re, std::span<double> im, double scale) {
  std::array<double, RealTransform::kShortest> all_re{}, all_im{};
  for (std::size_t i = 0; i < filled; ++i) all_re[i] = window ? samples[i] * window[i] : samples[i];
  fft_forward({all_re.data(), length}, {all_im.data(), length}, scale);
  std::copy_n(all_re.begin(), length / 2 + 1, re.begin());
  std::copy_n(all_im.begin(), length / 2 + 1, im.begin());
}

/// Writes the Hartley transform that corresponds to the Fourier bins 0 to N/2.
void ToHartley(std::span<const double> re, std::span<const double> im, std::span<double> hartley) {
  const std::size_t length = hartley.size();
  hartley[0] = re[0];
  hartley[length / 2] = re[length / 2];
  for (std::size_t k = 1; k < length / 2; ++k) hartley[k] = re[k] - im[k];
  for (std::size_t k = 1; k < length / 2; ++k) hartley[length - k] = re[k] + im[k];
}

}  // namespace

FftEngine::FftEngine() = default;
FftEngine::FftEngine(FftEngine&&) noexcept = default;
FftEngine& FftEngine::operator=(FftEngine&&) noexcept = default;
FftEngine::~FftEngine() = default;

void FftEngine::Forward(std::span<const double> samples, std::span<double> re, std::span<double> im, double scale,
                        std::size_t zeros_from) {
  if (!CheckLengths(samples.size(), re, im)) return;
  Run(samples.data(), nullptr, samples.size(), re, im, scale, std::min(zeros_from, samples.size()));
}

void FftEngine::ForwardWindowed(std::span<const double> samples, std::span<const double> window, std::size_t length,
                                std::span<double> re, std::span<double> im, double scale) {
  if (!CheckLengths(length, re, im) || !KORVANE_CHECK(samples.size() <= length && window.size() == samples.size())) {
    return;
  }
  Run(samples.data(), window.data(), length, re, im, scale, samples.size());
}

void FftEngine::RmsWindowed(std::span<const double> samples, std::span<const double> window, std::size_t length,
                            std::span<double> rms, double scale, double factor) {
  if (!KORVANE_CHECK(length >= 2 && std::has_single_bit(length) && rms.size() >= length / 2 &&
                     samples.size() <= length && window.size() == samples.size())) {
    return;
  }
  if (length < RealTransform::kShortest) {
    std::array<double, RealTransform::kShortest / 2 + 1> re{}, im{};
    ForwardShort(samples.data(), window.data(), samples.size(), length, re, im, scale);
    std::array<double, RealTransform::kShortest / 2> all{};
    for (std::size_t k = 0; k < length / 2; k += 2) Lanes<2>::Load(&re[k], &im[k]).Rms(factor).StoreReal(&all[k]);
    std::copy_n(all.begin(), length / 2, rms.begin());
    rms[0] = std::abs(re[0]);
    return;
  }
  rms[0] = std::abs(
      TransformOf(length).RunRms(samples.data(), window.data(), rms.data(), 1 / scale, factor, samples.size()));
}

void FftEngine::Run(const double* samples, const double* window, std::size_t length, std::span<double> re,
                    std::span<double> im, double scale, std::size_t zeros_from) {
  if (length < RealTransform::kShortest) return ForwardShort(samples, window, zeros_from, length, re, im, scale);
  TransformOf(length).Run(samples, window, re.data(), im.data(), 1 / scale, zeros_from);
  im[0] = im[length / 2] = 0;  // Not -0, whose angle with a negative real part is -pi.
}

RealTransform& FftEngine::TransformOf(std::size_t length) {
  if (!transform_ || length != length_) {
    transform_ = RealTransform::MakeFastest(length);
    length_ = length;
  }
  return *transform_;
}

void FftEngine::Transform(std::span<double> re, std::span<double> im, double scale) {
  if (!KORVANE_CHECK(std::has_single_bit(re.size()) && im.size() == re.size())) return;
  Forward(re, re, im, scale);
  MirrorSpectrum(re, im);
}

// The Hartley transform is its own inverse, and a forward Fourier transform yields it.
void FftEngine::Inverse(std::span<double> re, std::span<double> im, std::span<double> samples) {
  if (!CheckLengths(samples.size(), re, im)) return;
  ToHartley(re, im, samples);
  Forward(samples, re, im, static_cast<double>(samples.size()));
  ToHartley(re, im, samples);
}

}  // namespace korvane
