#pragma once

#include <array>
#include <cstddef>
#include <cstring>

// Arithmetic on four complex numbers at once. The compiler maps it to whatever vector instructions the calling
// function may use, so everything here must be inlined, and bare vectors never cross a function boundary by value.

namespace korvane::lanes {

inline constexpr std::size_t kCount = 4;

using Real = double __attribute__((vector_size(kCount * sizeof(double))));

/// One cache line.
struct alignas(2 * sizeof(Real)) Complex {
  Real re, im;
};

[[gnu::always_inline]] inline Complex Load(const double* re, const double* im) {
  Real r, i;
  std::memcpy(&r, re, sizeof r);
  std::memcpy(&i, im, sizeof i);
  return {r, i};
}

[[gnu::always_inline]] inline void Store(const Complex& z, double* re, double* im) {
  const Real r = z.re, i = z.im;
  std::memcpy(re, &r, sizeof r);
  std::memcpy(im, &i, sizeof i);
}

/// Assigns by halves: a copy of the whole struct would go through memory in narrower pieces.
[[gnu::always_inline]] inline void Store(const Complex& z, Complex& target) {
  target.re = z.re;
  target.im = z.im;
}

[[gnu::always_inline]] inline Complex Broadcast(double re, double im) {
  return {Real{re, re, re, re}, Real{im, im, im, im}};
}

[[gnu::always_inline]] inline Complex operator+(const Complex& a, const Complex& b) {
  return {a.re + b.re, a.im + b.im};
}
[[gnu::always_inline]] inline Complex operator-(const Complex& a, const Complex& b) {
  return {a.re - b.re, a.im - b.im};
}
[[gnu::always_inline]] inline Complex operator*(const Complex& a, const Complex& b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
[[gnu::always_inline]] inline Complex operator*(const Complex& a, double b) { return {a.re * b, a.im * b}; }

[[gnu::always_inline]] inline Complex Conjugate(const Complex& z) { return {z.re, -z.im}; }
[[gnu::always_inline]] inline Complex TimesMinusJ(const Complex& z) { return {z.im, -z.re}; }

[[gnu::always_inline]] inline Complex Reverse(const Complex& z) {
  return {__builtin_shufflevector(z.re, z.re, 3, 2, 1, 0), __builtin_shufflevector(z.im, z.im, 3, 2, 1, 0)};
}

template <int... kLane>
[[gnu::always_inline]] inline Complex Shuffle(const Complex& a, const Complex& b) {
  return {__builtin_shufflevector(a.re, b.re, kLane...), __builtin_shufflevector(a.im, b.im, kLane...)};
}

/// Lane i of result j is lane j of row i.
[[gnu::always_inline]] inline std::array<Complex, kCount> Transpose(const Complex& row0, const Complex& row1,
                                                                    const Complex& row2, const Complex& row3) {
  const Complex even01 = Shuffle<0, 4, 2, 6>(row0, row1), odd01 = Shuffle<1, 5, 3, 7>(row0, row1);
  const Complex even23 = Shuffle<0, 4, 2, 6>(row2, row3), odd23 = Shuffle<1, 5, 3, 7>(row2, row3);
  return {Shuffle<0, 1, 4, 5>(even01, even23), Shuffle<0, 1, 4, 5>(odd01, odd23), Shuffle<2, 3, 6, 7>(even01, even23),
          Shuffle<2, 3, 6, 7>(odd01, odd23)};
}

}  // namespace korvane::lanes
