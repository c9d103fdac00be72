#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "axes/plot_geometry.h"

namespace korvane {
namespace {

void ExpectRange(AxisRange actual, double low, double high) {
  EXPECT_NEAR(actual.low, low, std::abs(high - low) * 1e-12);
  EXPECT_NEAR(actual.high, high, std::abs(high - low) * 1e-12);
}

TEST(ScaleTable, EntriesEqualTheirDecimalLiterals) {
  const std::pair<int, double> entries[] = {{0, 1e-10}, {21, 0.001}, {26, 0.05}, {28, 0.2},
                                            {31, 2},    {34, 20},    {60, 1e10}, {83, 5e17}};
  for (const auto& [index, value] : entries) EXPECT_EQ(ScaleStep(index), value);
}

TEST(ValueScale, TakesTheFinestOfferedStepThatIsNotTooSmall) {
  struct Case {
    int probe;
    double wanted;
    double step;
  };
  for (const Case c : {Case{1, 1.5, 2}, {1, 100, 20}, {1, 0.001, 0.01}, {10, 150, 200}, {100, 0.2, 1}}) {
    ValueScale scale{.probe_factor = c.probe};
    scale.SelectScaleFor(-3, c.wanted);
    EXPECT_EQ(scale.GetPerDivision(), c.step);
    EXPECT_DOUBLE_EQ(scale.GetBottom(), -3);
  }
}

TEST(ValueScale, PutsTheZeroLineAtAFractionOfTheHeightWithTheProbe) {
  ValueScale scale{.probe_factor = 10};
  scale.SelectScaleForFraction(4, 0.6);
  EXPECT_EQ(scale.GetPerDivision(), 5);
  ExpectRange(scale.GetRange(), -30, 20);
  scale.SelectScaleForFraction(1, std::nan(""));
  EXPECT_EQ(scale.GetPerDivision(), 5) << "ignored";
}

TEST(ValueScale, FitsAboutTheTruncatedMiddle) {
  const ValueScale scale;
  ExpectRange(scale.GetRange(), -10, 10);
  ExpectRange(scale.SnapRange({-3.7, 6.3}), -4, 6);
  ExpectRange(scale.SnapRange({0, 0}), -0.05, 0.05);
  ExpectRange(scale.SnapRange({-0.2, 0.8}), -0.2, 0.8);
  ExpectRange(scale.SnapRange({-std::numeric_limits<double>::infinity(), 0}), -10, 10);
  ExpectRange(scale.SnapRange({std::nan(""), 0}), -10, 10);
}

TEST(ValueScale, FittingToItsOwnRangeKeepsTheScaleAtAnyOffset) {
  for (const int probe : {1, 10, 1000}) {
    for (int index = kVoltScales.lowest; index <= kVoltScales.highest; ++index) {
      for (int pixel = -1000; pixel <= 1000; ++pixel) {
        ValueScale scale{.probe_factor = probe, .index = index, .offset = ScaleStep(index) * pixel / 47};
        scale.FitToRange(scale.GetRange());
        ASSERT_EQ(scale.index, index) << pixel;
        const ValueScale adjusted = scale;
        scale.FitToRange(scale.GetRange());
        ASSERT_EQ(scale, adjusted) << pixel;
      }
    }
  }
}

TEST(TimeWindow, SnapsSpanAndStartToTheTable) {
  struct Case {
    AxisRange asked;
    RangeFit fit;
    AxisRange shown;
  };
  const Case cases[] = {
      {{-5e8, 5e8}, RangeFit::kSnapDown, {-5e8, 5e8}},
      {{0, 3000}, RangeFit::kSnapDown, {0, 2000}},
      {{0, 3000}, RangeFit::kSnapUp, {0, 5000}},
      {{0, 2000}, RangeFit::kSnapUp, {0, 2000}},
      {{300, 1300}, RangeFit::kSnapDown, {200, 1200}},
      {{0, 1}, RangeFit::kSnapDown, {0, 100}},
      {{0, 1e14}, RangeFit::kSnapUp, {0, 1e11}},
      {{3, 7}, RangeFit::kExact, {3, 7}},
      {{5, 5}, RangeFit::kExact, {0, 1}},
      {{0, std::nan("")}, RangeFit::kSnapDown, {0, 1}},
  };
  for (const Case& c : cases) {
    TimeWindow window{.offered = kOscilloscopeTimeScales};
    window.SetRange(c.asked, c.fit);
    ExpectRange(window.GetRange(), c.shown.low, c.shown.high);
  }
}

TEST(PlotGeometry, SpeaksHertzOnALogarithmicAxisAndFitsAxesByName) {
  PlotGeometry geometry{.area = {}, .time = {.type = TimeAxisType::kLogFrequency}, .traces = {{"A", {}}, {"B", {}}}};
  geometry.SetTimeAxisRange({0, 1e5}, RangeFit::kExact);
  ExpectRange(geometry.time.GetRange(), 0, 5);
  ExpectRange(geometry.GetTimeAxisRange(), 1, 1e5);

  geometry.FitAxisToRange("B", {0, 1});
  ExpectRange(*geometry.GetAxisRange("A"), -10, 10);
  ExpectRange(*geometry.GetAxisRange("B"), 0, 1);
  EXPECT_FALSE(geometry.GetAxisRange("C"));
}

}  // namespace
}  // namespace korvane
