#include "numeric/decibel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace korvane::test {
namespace {

using Limits = std::numeric_limits<double>;

/// How many units in the last place of `expected` the two lie apart.
double UlpsApart(double found, double expected) {
  if (found == expected) return 0;
  const double ulp = std::nextafter(std::abs(expected), Limits::infinity()) - std::abs(expected);
  return std::abs(found - expected) / ulp;
}

/// Positive normal numbers of every exponent, numbers close to 1, where the logarithm is small, and powers of ten.
std::vector<double> PositiveNumbers() {
  std::vector<double> values = {Limits::min(),
                                Limits::max(),
                                1,
                                2,
                                0.5,
                                10,
                                std::sqrt(2.0),
                                std::nextafter(std::sqrt(2.0), 0.0),
                                std::sqrt(0.5),
                                std::nextafter(1.0, 0.0),
                                std::nextafter(1.0, 2.0),
                                std::nextafter(Limits::min(), 1.0)};
  for (int power = -307; power <= 308; ++power) values.push_back(std::pow(10.0, power));
  std::mt19937_64 random(11);
  std::uniform_int_distribution<std::uint64_t> bits(std::bit_cast<std::uint64_t>(Limits::min()),
                                                    std::bit_cast<std::uint64_t>(Limits::max()));
  std::uniform_real_distribution<double> near_one(-0.4, 0.5);
  std::uniform_real_distribution<double> exponent(-60, 0);
  for (int i = 0; i < 200'000; ++i) {
    values.push_back(std::bit_cast<double>(bits(random)));
    values.push_back(1 + near_one(random));
    values.push_back(1 + std::copysign(std::pow(2.0, exponent(random)), near_one(random)));
  }
  return values;
}

/// Where std::log10 has no finite answer, or the number is subnormal, Log10 gives exactly its answer.
const double kSpecial[] = {0,
                           -0.0,
                           Limits::denorm_min(),
                           Limits::min() / 2,
                           std::nextafter(Limits::min(), 0.0),
                           -Limits::denorm_min(),
                           -Limits::min(),
                           -1,
                           -Limits::max(),
                           Limits::infinity(),
                           -Limits::infinity(),
                           Limits::quiet_NaN(),
                           -Limits::quiet_NaN()};

TEST(Decibel, LogarithmStaysWithinTwoUnitsInTheLastPlaceOfTheLibrarys) {
  double worst = 0;
  double worst_at = 1;
  for (const double value : PositiveNumbers()) {
    const double apart = UlpsApart(Log10(value), std::log10(value));
    if (apart > worst) std::tie(worst, worst_at) = std::pair(apart, value);
  }
  EXPECT_LE(worst, 2) << "at " << worst_at;
  EXPECT_EQ(Log10(1), 0);
  for (const double value : kSpecial) {
    const double expected = std::log10(value);
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(Log10(value))) << value;
    } else {
      EXPECT_EQ(Log10(value), expected) << value;
    }
  }
}

// What every decibel figure of zero, negative numbers, infinities and NaN reads.
TEST(Decibel, FloorAndInfinity) {
  for (const double value : kSpecial) {
    const double expected = value == Limits::infinity() ? value : kFloorDb;
    EXPECT_EQ(AmplitudeToDb(value), expected) << value;
    EXPECT_EQ(PowerToDb(value), expected) << value;
  }
  EXPECT_EQ(AmplitudeToDb(1e-41), kFloorDb);
  EXPECT_EQ(PowerToDb(1e-81), kFloorDb);
  EXPECT_NEAR(AmplitudeToDb(1e-39), -780, 1e-12);
  EXPECT_NEAR(PowerToDb(2), 3.0103, 1e-4);
}

// Many at a time are one value at a time: each special number goes through each lane, among ordinary ones, in runs
// whose ends are handled one by one.
TEST(Decibel, ManyAtOnceGiveWhatOneAtATimeGives) {
  std::vector<double> values = PositiveNumbers();
  values.resize(20'000);
  for (std::size_t i = 0; i < std::size(kSpecial); ++i) {
    for (std::size_t lane = 0; lane < 4; ++lane) values[97 + 8 * (4 * i + lane) + lane] = kSpecial[i];
  }
  for (const std::size_t count : {values.size(), std::size_t{3}, std::size_t{1002}}) {
    for (const double factor : {1.0, 1000.0, std::sqrt(20.0), 1e-300}) {
      std::vector<double> many(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count));
      AmplitudesToDb(many, factor);
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(many[i]),
                  std::bit_cast<std::uint64_t>(AmplitudeToDb(values[i] * factor)))
            << values[i] << " " << factor;
      }
    }
  }
}

}  // namespace
}  // namespace korvane::test
