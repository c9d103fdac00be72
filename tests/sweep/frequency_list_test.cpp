#include <gmock/gmock.h>

#include <vector>

#include "sweep/frequency_list.h"

namespace korvane {
namespace {

const std::vector<std::uint32_t> kRates = {1000, 10'000, 100'000, 1'000'000, 10'000'000, 20'000'000, 80'000'000};
constexpr std::uint32_t kBuffer = 32768;

std::vector<double> Frequencies(const sweepinfo& list) {
  std::vector<double> frequencies;
  for (const sweepitem& row : list.rows()) frequencies.push_back(row.frequency);
  return frequencies;
}

TEST(NextPow2Capped, RoundsUpToAPowerOfTwoAndCaps) {
  for (const auto& [n, expected] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
           {1, 1}, {1000, 1024}, {1024, 1024}, {1025, 2048}, {262'144, 262'144}, {300'000, 262'144}}) {
    EXPECT_EQ(NextPow2Capped(n), expected) << n;
  }
}

TEST(FrequencyList, FineStepOnOneRateGivesEveryHertzBelowTheStop) {
  sweepinfo list;
  list.Build(1, 1000, 1, std::vector<std::uint32_t>{200'000}, 262'144);
  ASSERT_EQ(list.size(), 999U);
  EXPECT_EQ(list[0].frequency, 1);
  EXPECT_EQ(list[998].frequency, 999);
  EXPECT_EQ(list[0].fft_length, 262'144U);
}

TEST(FrequencyList, FineStepsLieOnBinsOfEachRate) {
  sweepinfo list;
  list.Build(5, 20, 1, kRates, kBuffer);
  // 1000 samples/s in 1024 bins: bins are finer than 1 Hz, so the step holds; 10 Hz still has 100 samples a period.
  EXPECT_THAT(Frequencies(list), testing::ElementsAre(5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19));
  EXPECT_EQ(list[5].sample_rate, 1000U);
  EXPECT_EQ(list[6].sample_rate, 10'000U);
  EXPECT_EQ(list[6].fft_length, 16384U);

  // At 100000 samples/s a bin is 3.05 Hz, coarser than the step.
  list.Build(200, 900, 1, kRates, kBuffer);
  ASSERT_GT(list.size(), 200U);
  const double bin = 100'000.0 / 32768;
  for (const sweepitem& row : list.rows()) {
    EXPECT_EQ(row.sample_rate, 100'000U);
    EXPECT_NEAR(row.frequency / bin, std::round(row.frequency / bin), 1e-9) << row.frequency;
  }
}

struct CoarseCase {
  std::uint32_t start, stop, step;
  std::vector<double> frequencies;
};

TEST(FrequencyList, CoarseStepsAreMultiplesOfTheStepAndMayPassTheStop) {
  for (const CoarseCase& test : std::vector<CoarseCase>{
           {100, 150, 1000, {1000}},
           {1, 5000, 1000, {1000, 2000, 3000, 4000}},
           {900, 1001, 300, {900, 1200}},
           {100'000,
            1'000'000,
            100'000,
            {100'000, 200'000, 300'000, 400'000, 500'000, 600'000, 700'000, 800'000, 900'000}},
       }) {
    sweepinfo list;
    list.Build(test.start, test.stop, test.step, kRates, kBuffer);
    EXPECT_EQ(Frequencies(list), test.frequencies) << test.start << " " << test.stop << " " << test.step;
  }
}

TEST(FrequencyList, EveryPointHasAHundredSamplesPerPeriodAtTheSlowestSuchRate) {
  for (const auto& [start, stop, step] : std::vector<std::array<std::uint32_t, 3>>{
           {1, 1000, 1000}, {1, 10'000'000, 100'000}, {1, 20'000'000, 1}, {3, 70'000, 7}, {900, 1001, 300}}) {
    sweepinfo list;
    list.Build(start, stop, step, kRates, kBuffer);
    ASSERT_FALSE(list.empty());
    EXPECT_LT(list.size(), 20000U) << "the spacing follows the bins, not the step of 1 Hz";
    double previous = 0;
    for (const sweepitem& row : list.rows()) {
      EXPECT_GT(row.frequency, previous);
      previous = row.frequency;
      const auto slowest = std::ranges::find_if(kRates, [&](std::uint32_t rate) {
        const std::uint32_t highest_hz = rate / 100;  // with 100 samples a period
        return highest_hz >= row.frequency;
      });
      EXPECT_EQ(row.sample_rate, slowest == kRates.end() ? kRates.back() : *slowest) << row.frequency;
      EXPECT_EQ(row.fft_length, NextPow2Capped(std::min(row.sample_rate, kBuffer)));
      EXPECT_LT(static_cast<double>(row.fft_length) * row.frequency / row.sample_rate, row.fft_length / 2.0);
    }
  }
}

TEST(FrequencyList, EmptyForNoRangeNoStepOrNoRates) {
  sweepinfo list;
  list.Build(1000, 1000, 1, kRates, kBuffer);
  EXPECT_TRUE(list.empty());
  list.Build(1, 1000, 0, kRates, kBuffer);
  EXPECT_TRUE(list.empty());
  list.Build(1, 1000, 1, {}, kBuffer);
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace korvane
