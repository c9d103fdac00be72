#include "numeric/decibel.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace korvane {
namespace {

// log10(2) and 1 / ln(10), each in two parts: the first with so few digits that its product with any exponent, or
// with a number of 21 digits, is exact.
constexpr double kLog10Of2High = 0x1.34413509f6000p-2;
constexpr double kLog10Of2Low = 0x1.9fef311f12b36p-42;
constexpr double kInverseLn10High = 0x1.bcb7b15200000p-2;
constexpr double kInverseLn10Low = 0x1.b9438ca9aadd5p-36;
/// Keeps the first 21 digits of a number.
constexpr std::int64_t kHighDigitBits = ~std::int64_t{0xffffffff};

constexpr std::int64_t kMantissaBits = (std::int64_t{1} << 52) - 1;
constexpr std::int64_t kOneBits = std::int64_t{1023} << 52;
constexpr std::int64_t kSmallestNormalBits = std::int64_t{1} << 52;
constexpr std::int64_t kInfinityBits = std::int64_t{2047} << 52;
/// The mantissa of sqrt(2): from it on, the mantissa is taken as half of itself, and the exponent one higher.
constexpr std::int64_t kSqrt2MantissaBits = 0x6a09e667f3bcd;
/// 2^52 + 1024: a small whole number added to its bits lies in the last places of its mantissa.
constexpr std::int64_t kExponentCarrierBits = 0x4330000000000400;
constexpr double kExponentCarrier = 0x1.0000000000400p+52;

// Two lanes for one value or a pair, four where the processor has registers of 256 bits. Every lane takes the same
// steps in the same order, and none is contracted into a fused multiply-add, so that a value gives the same result in
// any lane of either width.
typedef double Real2 __attribute__((vector_size(16)));
typedef std::int64_t Bits2 __attribute__((vector_size(16)));
typedef double Real4 __attribute__((vector_size(32)));
typedef std::int64_t Bits4 __attribute__((vector_size(32)));

/// log10, in place, of each lane that holds a positive normal number; what the others give is for the callers to
/// decide. With x = 2^e (1 + f), 1 + f between sqrt(1/2) and sqrt(2), and s = f / (2 + f): ln(1 + f) = f -
/// f^2 / 2 + s (f^2 / 2 + R(s^2)), where only the small last terms carry the rounding of s, and R = 2/3 s^2 + 2/5 s^4 +
/// ... stops where its terms fall below the last place of the result. That logarithm is carried in a short high part
/// and the rest, so that the products with the high parts of the constants are exact and only the small terms are
/// rounded before the last sum. The vectors go by reference: a wide one must not cross a call, whose convention differs
/// with the processor.
template <typename Real, typename Bits>
[[gnu::always_inline]] inline void Log10Lanes(Real& x) {
  typedef std::uint64_t Unsigned __attribute__((vector_size(sizeof(Bits))));
  Bits bits;
  std::memcpy(&bits, &x, sizeof bits);
  const Bits mantissa = bits & kMantissaBits;
  const Bits halved = mantissa > kSqrt2MantissaBits;  // all ones where 1 + f is taken as half the mantissa
  // Shifted as unsigned, which the processor does in one step; the sign only reaches lanes of negative numbers.
  const Bits exponent = (Bits)((Unsigned)bits >> 52) - 1023 - halved;
  const Bits scaled = (mantissa | kOneBits) - (halved & kSmallestNormalBits);
  const Bits carried = exponent + kExponentCarrierBits;
  Real one_plus_f;
  Real e;
  std::memcpy(&one_plus_f, &scaled, sizeof one_plus_f);
  std::memcpy(&e, &carried, sizeof e);
  e -= kExponentCarrier;

  const Real f = one_plus_f - 1;
  const Real s = f / (f + 2);
  const Real z = s * s;
  // In pairs, and the pairs by powers of z, so that few products wait on each other.
  const Real z2 = z * z;
  const Real z4 = z2 * z2;
  const Real low = (2.0 / 3 + 2.0 / 5 * z) + (2.0 / 7 + 2.0 / 9 * z) * z2;
  const Real high = (2.0 / 11 + 2.0 / 13 * z) + (2.0 / 15 + 2.0 / 17 * z) * z2;
  const Real series = low + (high + 2.0 / 19 * z4) * z4;
  const Real half_square = 0.5 * f * f;
  const Real rest = s * (half_square + z * series);
  Real high_ln = f - half_square;
  Bits high_bits;
  std::memcpy(&high_bits, &high_ln, sizeof high_bits);
  high_bits &= kHighDigitBits;
  std::memcpy(&high_ln, &high_bits, sizeof high_ln);
  const Real low_ln = (f - high_ln) - half_square + rest;

  const Real of_exponent = e * kLog10Of2High;
  const Real of_high = high_ln * kInverseLn10High;
  const Real small = e * kLog10Of2Low + (low_ln + high_ln) * kInverseLn10Low + low_ln * kInverseLn10High;
  // The exponent's part is the larger wherever it is not zero, so that this is the rounding error of their sum.
  const Real sum = of_exponent + of_high;
  x = (small + ((of_exponent - sum) + of_high)) + sum;
}

template <typename Real, typename Bits>
[[gnu::always_inline]] inline void ToDb(double* values, std::size_t count, double factor) {
  constexpr std::size_t kLanes = sizeof(Real) / sizeof(double);
  const Real infinity = Real{} + std::numeric_limits<double>::infinity();
  const Real floor = Real{} + kFloorDb;
  std::size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    Real x;
    std::memcpy(&x, values + i, sizeof x);
    x *= factor;
    Real db = x;
    Log10Lanes<Real, Bits>(db);
    db *= 20.0;
    // Zero and the subnormal numbers come out below the floor as they should, taken as normal numbers of the lowest
    // exponent. The numbers of the highest exponent and the negative ones give infinity for infinity and the floor
    // for the others, as AmplitudeToDb does.
    Bits bits;
    std::memcpy(&bits, &x, sizeof bits);
    db = kFloorDb < db ? db : floor;
    db = ((bits >= kInfinityBits) | (bits < 0)) ? floor : db;
    db = bits == kInfinityBits ? infinity : db;
    std::memcpy(values + i, &db, sizeof db);
  }
  for (; i < count; ++i) values[i] = AmplitudeToDb(values[i] * factor);
}

#if defined(__x86_64__)
// Without fused multiply-adds, which the narrow lanes do not have.
[[gnu::target("avx2")]] void ToDbWide(double* values, std::size_t count, double factor) {
  ToDb<Real4, Bits4>(values, count, factor);
}
#endif

}  // namespace

double Log10(double value) {
  std::int64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if (bits < kSmallestNormalBits || bits >= kInfinityBits) return std::log10(value);
  Real2 result{value, value};
  Log10Lanes<Real2, Bits2>(result);
  return result[0];
}

void AmplitudesToDb(std::span<double> values, double factor) {
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) return ToDbWide(values.data(), values.size(), factor);
#endif
  ToDb<Real2, Bits2>(values.data(), values.size(), factor);
}

}  // namespace korvane
