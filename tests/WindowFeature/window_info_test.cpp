#include "WindowFeature/window_info.h"

#include <gmock/gmock.h>

#include <numbers>

#include "numeric/decibel.h"

namespace korvane::window {
namespace {

using enum WindowType;
using testing::Each;

TEST(WindowInfoList, RectangleSpectrumIsTheDirichletKernel) {
  constexpr int kLength = 37;
  WindowInfoList curves;
  const std::vector<double>& spectrum = curves.Add("a", kRectangle, 0, kLength, 0)->spectrum;
  ASSERT_EQ(spectrum.size(), 2048U);
  EXPECT_EQ(spectrum[0], 0);
  for (int i = 1; i < 2048; ++i) {
    const double half_angle = std::numbers::pi * i / 4096;
    const double magnitude = std::abs(std::sin(kLength * half_angle) / (kLength * std::sin(half_angle)));
    ASSERT_NEAR(spectrum[i], 20 * std::log10(magnitude), 1e-8) << i;
  }
}

TEST(WindowInfoList, ThePeakIsZeroDecibelsAlsoAwayFromZeroFrequency) {
  WindowInfoList curves;
  const std::vector<double>& spectrum = curves.Add("a", kFlatTop, 0, 64, 0)->spectrum;
  EXPECT_LT(spectrum[0], 0);
  EXPECT_EQ(std::ranges::max(spectrum), 0);
}

TEST(WindowInfoList, DegenerateWindowsHaveFiniteSpectra) {
  WindowInfoList curves;
  EXPECT_THAT(curves.Add("zeros", kBartlett, 0, 2, 0)->spectrum, Each(kFloorDb));
  for (int index = 0; index < kWindowTypeCount; ++index) {
    const auto type = static_cast<WindowType>(index);
    for (const int length : {1, 2, 3, 499}) {
      const windowinfo* curve = curves.Add(curves.ProposeName(type), type, 0, length, window_default_param(type));
      ASSERT_NE(curve, nullptr) << WindowName(type) << length;
      EXPECT_THAT(curve->spectrum, Each(testing::AllOf(testing::Ge(kFloorDb), testing::Le(0)))) << curve->name;
    }
  }
}

TEST(WindowInfoList, RefusesTakenNamesAndOverflowingWindows) {
  WindowInfoList curves;
  EXPECT_NE(curves.Add("hanning_1", kHanning, 0, 8, 0), nullptr);
  EXPECT_EQ(curves.Add("hanning_1", kCosine, 0, 8, 0), nullptr);
  EXPECT_NE(curves.Add("Hanning_1", kHanning, 0, 8, 0), nullptr);
  EXPECT_EQ(curves.Add("big", kKaiser, 0, 8, 800), nullptr);
  EXPECT_EQ(curves.Add("big", kDolphChebyshev, 0, 8, 1e5), nullptr);
  EXPECT_FALSE(curves.Contains("big"));

  curves.Remove("hanning");
  curves.Remove("Hanning_1");
  EXPECT_TRUE(curves.Contains("hanning_1"));
  EXPECT_FALSE(curves.Contains("Hanning_1"));
}

}  // namespace
}  // namespace korvane::window
