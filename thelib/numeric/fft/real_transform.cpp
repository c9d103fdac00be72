#include "numeric/fft/real_transform.h"

#include <algorithm>
#include <numbers>

#include "numeric/fft/digit_reversal.h"
#include "numeric/fft/twiddle.h"

namespace korvane {
namespace {

using lanes::Complex;

constexpr std::size_t kColumns = 2 * lanes::kCount;

[[gnu::always_inline]] inline std::array<Complex, 4> Dft(const std::array<Complex, 4>& z) {
  const Complex even_sum = z[0] + z[2], even_difference = z[0] - z[2];
  const Complex odd_sum = z[1] + z[3], odd_difference = TimesMinusJ(z[1] - z[3]);
  return {even_sum + odd_sum, even_difference + odd_difference, even_sum - odd_sum, even_difference - odd_difference};
}

[[gnu::always_inline]] inline std::array<Complex, 8> Dft(const std::array<Complex, 8>& z) {
  constexpr double kHalfRoot2 = std::numbers::sqrt2 / 2;
  const auto even = Dft(std::array{z[0], z[2], z[4], z[6]});
  const auto odd = Dft(std::array{z[1], z[3], z[5], z[7]});
  const Complex odd1 = (odd[1] + TimesMinusJ(odd[1])) * kHalfRoot2;
  const Complex odd2 = TimesMinusJ(odd[2]);
  const Complex odd3 = (TimesMinusJ(odd[3]) - odd[3]) * kHalfRoot2;
  return {even[0] + odd[0], even[1] + odd1, even[2] + odd2, even[3] + odd3,
          even[0] - odd[0], even[1] - odd1, even[2] - odd2, even[3] - odd3};
}

[[gnu::always_inline]] inline Complex Rotate(const Complex& z, const std::complex<double>& w) {
  return {z.re * w.real() - z.im * w.imag(), z.re * w.imag() + z.im * w.real()};
}

}  // namespace

RealTransform::RealTransform(std::size_t length)
    : rows_(length / kColumns), leaf_size_(IsPowerOfFour(rows_) ? 4 : 8), work_(rows_ + 1) {
  const std::size_t leaves = rows_ / leaf_size_;
  for (std::size_t row = 0; row < leaves; ++row) leaf_places_.push_back(ReverseDigits<4>(row, leaves) * leaf_size_);
  for (std::size_t size = 4 * leaf_size_; size <= rows_; size *= 4) {
    for (std::size_t k = 0; k < size / 4; ++k) {
      join_twiddles_.push_back({Twiddle(k, size), Twiddle(2 * k, size), Twiddle(3 * k, size)});
    }
  }
  for (std::size_t k = 0; k <= rows_ / 2; ++k) {
    const std::complex<double> w = Twiddle(k, length);
    column_re_.push_back(w.real());
    column_im_.push_back(w.imag());
  }
}

/// The first stage: short transforms of far-apart rows, read in the order of the samples.
template <std::size_t kLeafSize>
[[gnu::always_inline]] inline void RealTransform::TransformLeaves(const double* samples) {
  const std::size_t stride = rows_ / kLeafSize * kColumns;
  Complex* const work = work_.data();
  for (const std::size_t place : leaf_places_) {
    std::array<Complex, kLeafSize> z;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kLeafSize; ++i) {
      Store(lanes::Load(samples + i * stride, samples + i * stride + lanes::kCount), z[i]);
    }
    const auto bins = Dft(z);
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kLeafSize; ++i) Store(bins[i], work[place + i]);
    samples += kColumns;
  }
}

/// The radix-4 stages, depth first: a block is joined as soon as its quarters are done and still in the cache.
[[gnu::always_inline]] inline void RealTransform::JoinLeaves() {
  const std::size_t smallest = 4 * leaf_size_;
  for (std::size_t done = smallest; done <= rows_; done += smallest) {
    const Twiddles* w = join_twiddles_.data();
    for (std::size_t size = smallest; (done & (size - 1)) == 0; size *= 4) {
      const std::size_t quarter = size / 4;
      Complex* z = &work_[done - size];
      for (const Complex* const end = z + quarter; z != end; ++z, ++w) {
        const auto bins = Dft(std::array{z[0], Rotate(z[quarter], (*w)[0]), Rotate(z[2 * quarter], (*w)[1]),
                                         Rotate(z[3 * quarter], (*w)[2])});
#pragma GCC unroll 4
        for (std::size_t i = 0; i < 4; ++i) Store(bins[i], z[i * quarter]);
      }
    }
  }
}

/// Rows k and M - k give the bins k + qM and M - k + qM for q = 0 to 3. Here the lanes are four successive k.
[[gnu::always_inline]] inline void RealTransform::JoinColumns(std::size_t k, double* re, double* im,
                                                              double factor) const {
  const std::size_t rows = rows_;
  const Complex* const up = &work_[k];
  const Complex* const down = &work_[rows - k];
  const auto ahead = Transpose(up[0], up[1], up[2], up[3]);
  const auto behind = Transpose(down[0], down[-1], down[-2], down[-3]);

  const Complex w1 = lanes::Load(&column_re_[k], &column_im_[k]), w2 = w1 * w1, w4 = w2 * w2;
  const Complex scale = lanes::Broadcast(factor / 2, 0), scaled_w1 = w1 * (factor / 2);
  const std::array<Complex, lanes::kCount> w = {scale, scaled_w1, w2 * (factor / 2), scaled_w1 * w2};
  std::array<Complex, kColumns> columns;
#pragma GCC unroll 4
  for (std::size_t c = 0; c < lanes::kCount; ++c) {
    Store((ahead[c] + Conjugate(behind[c])) * w[c], columns[c]);
    Store(TimesMinusJ(ahead[c] - Conjugate(behind[c])) * (w[c] * w4), columns[c + lanes::kCount]);
  }

  const auto bins = Dft(columns);
#pragma GCC unroll 4
  for (std::size_t q = 0; q < kColumns / 2; ++q) {
    const std::size_t rising = q * rows + k, falling = (q + 1) * rows - k - (lanes::kCount - 1);
    Store(bins[q], re + rising, im + rising);
    Store(Reverse(Conjugate(bins[kColumns - 1 - q])), re + falling, im + falling);
  }
}

[[gnu::always_inline]] inline void RealTransform::RunPasses(const double* samples, double* re, double* im,
                                                            double factor) {
  leaf_size_ == 4 ? TransformLeaves<4>(samples) : TransformLeaves<8>(samples);
  JoinLeaves();
  work_[rows_] = work_[0];
  // The middle row is one more than fits the lanes, so the last step overlaps the one before.
  const std::size_t last = rows_ / 2 + 1 - lanes::kCount;
  for (std::size_t k = 0; k <= rows_ / 2; k += lanes::kCount) JoinColumns(std::min(k, last), re, im, factor);
}

#if defined(__x86_64__)
#define KORVANE_WIDE_TARGET [[gnu::target("avx2,fma")]]
#define KORVANE_HAS_WIDE_TARGET (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
#else
#define KORVANE_WIDE_TARGET
#define KORVANE_HAS_WIDE_TARGET false
#endif

KORVANE_WIDE_TARGET void RealTransform::RunWide(const double* samples, double* re, double* im, double factor) {
  RunPasses(samples, re, im, factor);
}

void RealTransform::Run(const double* samples, double* re, double* im, double factor) {
  KORVANE_HAS_WIDE_TARGET ? RunWide(samples, re, im, factor) : RunPasses(samples, re, im, factor);
}

}  // namespace korvane
