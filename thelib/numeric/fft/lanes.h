#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstring>

namespace korvane {

/// Arithmetic on kCount (2 or 4) complex numbers at once. The compiler maps it to the vector instructions that the
/// calling function may use, so everything here must be inlined, and bare vectors never cross a function boundary.
template <std::size_t kCount>
struct alignas(2 * kCount * sizeof(double)) Lanes {
  // GCC drops a size that depends on a template parameter from an alias, but not from a typedef.
  typedef double Real __attribute__((vector_size(kCount * sizeof(double))));

  [[gnu::always_inline]] static Lanes Load(const double* re, const double* im) {
    Real r, i;
    std::memcpy(&r, re, sizeof r);
    std::memcpy(&i, im, sizeof i);
    return {r, i};
  }

  [[gnu::always_inline]] void Store(double* re_target, double* im_target) const {
    const Real r = re, i = im;
    std::memcpy(re_target, &r, sizeof r);
    std::memcpy(im_target, &i, sizeof i);
  }

  /// Assigns by halves: a copy of the whole struct would go through memory in narrower pieces.
  [[gnu::always_inline]] void Store(Lanes& target) const {
    target.re = re;
    target.im = im;
  }

  /// The same, read once into registers: the compiler would otherwise read it again for each use in a product, which
  /// costs more than the registers.
  [[gnu::always_inline]] Lanes Held() const {
    Real r = re, i = im;
#ifndef __clang__
    // Clang refuses a register wider than the default target's vectors here. It builds only the fuzzers, which do not
    // need the speed.
    asm("" : "+x"(r), "+x"(i));
#endif
    return {r, i};
  }

  /// In the real parts, the RMS value of each number times `factor`: sqrt((re^2 + im^2) / 2) * factor, with each step
  /// rounded on its own, as a plain loop over the numbers rounds it. No product is fused with the sum.
  [[gnu::always_inline]] Lanes Rms(double factor) const {
    Real squares_re = re * re, squares_im = im * im;
#ifndef __clang__
    asm("" : "+x"(squares_re), "+x"(squares_im));
#endif
    const Real mean = (squares_re + squares_im) / 2;
    Real root;
#if defined(__x86_64__) && !defined(__clang__)
    // The library is built to set errno, which keeps a square root from being one instruction for all lanes.
    if constexpr (kCount == 4) {
      asm("vsqrtpd %1, %0" : "=x"(root) : "x"(mean));
    } else {
      asm("sqrtpd %1, %0" : "=x"(root) : "x"(mean));
    }
#else
    for (std::size_t lane = 0; lane < kCount; ++lane) root[lane] = std::sqrt(mean[lane]);
#endif
    return {root * factor, Real{}};
  }

  /// The real parts alone.
  [[gnu::always_inline]] void StoreReal(double* target) const {
    const Real r = re;
    std::memcpy(target, &r, sizeof r);
  }

  [[gnu::always_inline]] Lanes operator+(const Lanes& b) const { return {re + b.re, im + b.im}; }
  [[gnu::always_inline]] Lanes operator-(const Lanes& b) const { return {re - b.re, im - b.im}; }
  [[gnu::always_inline]] Lanes operator*(const Lanes& b) const {
    return {re * b.re - im * b.im, re * b.im + im * b.re};
  }
  [[gnu::always_inline]] Lanes operator*(double b) const { return {re * b, im * b}; }
  /// Each value times its own factor.
  [[gnu::always_inline]] Lanes Times(const Lanes& factors) const { return {re * factors.re, im * factors.im}; }
  [[gnu::always_inline]] Lanes operator*(const std::complex<double>& b) const {
    return {re * b.real() - im * b.imag(), re * b.imag() + im * b.real()};
  }
  /// Times the conjugate of `b`.
  [[gnu::always_inline]] Lanes TimesConjugate(const std::complex<double>& b) const {
    return {re * b.real() + im * b.imag(), im * b.real() - re * b.imag()};
  }

  /// Picks lanes by number, those of `b` counting on from those of `a`.
  template <int... kLane>
  [[gnu::always_inline]] static Lanes Shuffle(const Lanes& a, const Lanes& b) {
    return {__builtin_shufflevector(a.re, b.re, kLane...), __builtin_shufflevector(a.im, b.im, kLane...)};
  }

  [[gnu::always_inline]] Lanes Reverse() const {
    if constexpr (kCount == 2) {
      return Shuffle<1, 0>(*this, *this);
    } else {
      return Shuffle<3, 2, 1, 0>(*this, *this);
    }
  }

  /// Half a transpose: lane i of result j is lane 2j + kParity of rows[i * step].
  template <std::size_t kParity>
  [[gnu::always_inline]] static std::array<Lanes, kCount / 2> TransposeHalf(const Lanes* rows, std::ptrdiff_t step) {
    const Lanes &a = rows[0], &b = rows[step];
    if constexpr (kCount == 2) {
      return {Shuffle<kParity, 2 + kParity>(a, b)};
    } else {
      const Lanes &c = rows[2 * step], &d = rows[3 * step];
      const Lanes ab = Shuffle<kParity, 4 + kParity, 2 + kParity, 6 + kParity>(a, b);
      const Lanes cd = Shuffle<kParity, 4 + kParity, 2 + kParity, 6 + kParity>(c, d);
      return {Shuffle<0, 1, 4, 5>(ab, cd), Shuffle<2, 3, 6, 7>(ab, cd)};
    }
  }

  Real re, im;
};

}  // namespace korvane
