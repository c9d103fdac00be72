#include "numeric/window/window.h"

#include <fmt/format.h>

#include <thread>

#include "numeric/fft/fft_engine.h"
#include "numeric/special_functions.h"
#include "numeric/window/main_lobe.h"
#include "tests/numeric/reference.h"

namespace korvane::test {
namespace {

TEST(Window, AgreesWithReference) {
  for (const ReferenceCase& row : ReferenceCases("window")) {
    SCOPED_TRACE(testing::PrintToString(row[0]));
    const auto type = AsEnum<WindowType>(row[0][0]);
    Values window(static_cast<std::size_t>(row[0][1]));
    ASSERT_TRUE(window_generate(type, row[0][2], window));
    const double tolerance = type == WindowType::kDolphChebyshev ? 1e-10 : type == WindowType::kKaiser ? 1e-12 : 1e-14;
    EXPECT_TRUE(AllNear(Thin(std::span(window).first((window.size() + 1) / 2)), row[1], tolerance));
    EXPECT_EQ(window, Values(window.rbegin(), window.rend()));
  }
}

TEST(Window, NamesAndDefaults) {
  std::string list;
  for (int i = 0; i < kWindowTypeCount; ++i) {
    const auto type = static_cast<WindowType>(i);
    list += WindowName(type);
    list += WindowHasParameter(type) ? fmt::format("({}) ", window_default_param(type)) : " ";
    double single = 0;
    EXPECT_TRUE(window_generate(type, window_default_param(type), {&single, 1}));
    EXPECT_EQ(single, 1);
  }
  EXPECT_EQ(list,
            "rectangle bartlett triangular cosine hanning bartlett_hanning hamming blackman blackman_Harris tukey(0.2) "
            "Nuttall FlatTop Bohman Parzen Lanczos kaiser(2.5) gauss(2.5) dolph_chebyshev(30) ");
}

TEST(Window, RefusalsWriteNothing) {
  const std::pair<WindowType, double> refused[] = {
      {WindowType::kTukey, -0.1}, {WindowType::kTukey, 1.5},         {WindowType::kGauss, 1.9},
      {WindowType::kKaiser, 720}, {WindowType::kKaiser, NAN},        {WindowType::kDolphChebyshev, 1e4},
      {WindowType{18}, 0},        {WindowType::kDolphChebyshev, -1}, {WindowType{-1}, 0}};
  for (const auto& [type, parameter] : refused) {
    Values data(5, 7.0);
    EXPECT_FALSE(window_generate(type, parameter, data));
    EXPECT_FALSE(window_apply(type, data, parameter));
    EXPECT_EQ(data, Values(5, 7.0));
  }
  Values ends(2, 7.0);
  EXPECT_FALSE(window_generate(WindowType::kHanning, 0, ends, true));
  EXPECT_FALSE(window_apply(WindowType::kHanning, {}, 0));
}

TEST(Window, ApplyAndNormalise) {
  Values data(5, 2.0);
  EXPECT_DOUBLE_EQ(*window_apply(WindowType::kHanning, data, 0), 0.4);
  EXPECT_TRUE(AllNear(data, {0, 1, 2, 1, 0}, 1e-15));
  EXPECT_DOUBLE_EQ(*window_apply(WindowType::kHanning, data, 0, true), 0.2);
  EXPECT_TRUE(AllNear(data, {0, 0.25, 1, 0.25, 0}, 1e-15));
  ASSERT_TRUE(window_generate(WindowType::kHanning, 0, data, true));
  EXPECT_TRUE(AllNear(data, {0, 0.25, 0.5, 0.25, 0}, 1e-15));
}

TEST(Window, CacheTellsWindowsApartAndIsBounded) {
  const std::weak_ptr<const WindowTable> first = CachedWindow(WindowType::kKaiser, 100, 3);
  EXPECT_EQ(CachedWindow(WindowType::kKaiser, 100, 3), first.lock());
  EXPECT_NE(CachedWindow(WindowType::kKaiser, 100, 4), first.lock());
  EXPECT_NE(CachedWindow(WindowType::kGauss, 100, 3), first.lock());
  const auto churn = [] {
    for (std::size_t n = 1; n < 100; ++n) EXPECT_EQ(CachedWindow(WindowType::kKaiser, n, 3)->values.size(), n);
  };
  const std::jthread other(churn);
  churn();
  EXPECT_TRUE(first.expired());
}

TEST(Window, LongDolphChebyshevKeepsItsSideLobes) {
  Values samples(1 << 19), im(samples.size());
  ASSERT_TRUE(window_generate(WindowType::kDolphChebyshev, 120, std::span(samples).first(100'000)));
  FftEngine().Transform(samples, im);
  double highest = 0;
  for (std::size_t k = 30; k < samples.size() / 2; ++k) highest = std::max(highest, std::hypot(samples[k], im[k]));
  EXPECT_NEAR(20 * std::log10(highest / samples[0]), -120, 1e-3);
}

TEST(Window, MainLobesEndWhereTheirShapesSay) {
  using enum WindowType;
  const double pi = std::numbers::pi;
  const std::tuple<WindowType, double, double> lobes[] = {
      {kRectangle, 0, 1},
      {kBartlett, 0, 2},  // The transform of a triangle is that of a rectangle half as long, squared.
      {kCosine, 0, 1.5},
      {kHanning, 0, 2},
      {kHamming, 0, 2},
      {kBlackman, 0, 3},
      {kBlackmanHarris, 0, 4},
      {kBohman, 0, 3},  // A half cosine convolved with itself.
      {kParzen, 0, 4},  // A rectangle a quarter as long, convolved with itself four times.
      // A rectangle of 1 - r / 2 convolved with a half cosine of r / 2.
      {kTukey, 0.3, 1 / (1 - 0.3 / 2)},
      {kTukey, 0.8, 1 / (1 - 0.8 / 2)},
      {kTukey, 1, 2},
      {kKaiser, 0, 1},  // Its transform is sin(sqrt(x^2 - beta^2)) / sqrt(x^2 - beta^2).
      {kKaiser, 9, std::hypot(1, 9 / pi)},
      {kKaiser, 20, std::hypot(1, 20 / pi)},
      // Where the first zero of the Chebyshev polynomial lies, seen from its edge.
      {kDolphChebyshev, 100, std::hypot(std::acosh(1e5) / pi, 0.5)},
      {kDolphChebyshev, 300, std::hypot(std::acosh(1e15) / pi, 0.5)}};
  for (const auto& [type, parameter, expected] : lobes) {
    EXPECT_NEAR(MainLobeHalfWidth(type, parameter).value() / expected, 1, 0.005) << WindowName(type) << parameter;
  }
  EXPECT_GT(MainLobeHalfWidth(kGauss, 2.5), 2.5);
  EXPECT_FALSE(MainLobeHalfWidth(kTukey, 2));
}

TEST(SpecialFunctions, AgreeWithReferenceAndClosedForms) {
  for (const ReferenceCase& row : ReferenceCases("bessel")) EXPECT_NEAR(bessel_i0(-row[0][0]) / row[1][0], 1, 1e-14);
  for (const double x : {-2.0, -0.4, 0.0, 1.0, 1.5}) EXPECT_NEAR(cheb_poly(3, x), 4 * x * x * x - 3 * x, 1e-13);
  EXPECT_DOUBLE_EQ(std::cosh(asech(0.25)), 4);
  EXPECT_EQ(asech(0), std::numeric_limits<double>::max());
  EXPECT_EQ(CountFailedChecks([] { EXPECT_EQ(hyper_acosh(0.5), 0); }), 1);
}

}  // namespace
}  // namespace korvane::test
