#include <numbers>

#include "numeric/decibel.h"
#include "numeric/fir/fir_design.h"
#include "numeric/response.h"
#include "numeric/roots.h"
#include "tests/numeric/reference.h"

namespace korvane::test {
namespace {

using std::numbers::pi;
using namespace std::complex_literals;

TEST(FirDesign, WindowMethodAgreesWithReference) {
  for (const ReferenceCase& row : ReferenceCases("fir1")) {
    const Values& in = row[0];
    const auto taps = fir1(static_cast<std::size_t>(in[1]), AsEnum<BandType>(in[0]), {in[4], in[5]},
                           AsEnum<WindowType>(in[2]), in[3]);
    EXPECT_TRUE(AllNear(Thin(taps.value()), row[1], 1e-12)) << testing::PrintToString(in);
  }
  EXPECT_EQ(fir1(1, BandType::kLowPass, {0.4}, WindowType::kHanning, 0), Values{1});
}

TEST(FirDesign, FrequencySamplingAgreesWithReference) {
  for (const ReferenceCase& row : ReferenceCases("fir2")) {
    const auto taps = fir2(static_cast<int>(row[0][0]), row[1], row[2], AsEnum<WindowType>(row[0][1]), 0);
    EXPECT_TRUE(AllNear(Thin(taps.value()), row[3], 1e-12)) << testing::PrintToString(row[0]);
  }
}

TEST(FirDesign, CrowdedJumpsStillCoverTheBand) {
  const Values frequencies{0, 0, 0.5, 0.5, 0.5, 0.501, 1, 1};
  const auto taps = fir2(2, frequencies, Values(frequencies.size(), 1.0), WindowType::kRectangle, 0);
  EXPECT_TRUE(AllNear(taps.value(), {0, 1, 0}, 1e-14));
}

TEST(FirDesign, NumberLists) {
  EXPECT_EQ(ParseNumberList("0, 0.2,abc, 1e1x,"), (Values{0, 0.2, 0, 10, 0}));
  EXPECT_EQ(ParseNumberList("5"), Values{5});
}

TEST(Response, OfShortFilters) {
  const Values one{1};
  EXPECT_TRUE(SameRoots(real_dtft(Values{1, 1}, 2), {2, 1.0 - 1i}, 1e-15));
  EXPECT_TRUE(AllNear(freq_response(3, ResponseMode::kDb, Values{1, -1}, one), {kFloorDb, 3.0103, 6.0206}, 1e-4));
  EXPECT_TRUE(AllNear(freq_response(5, ResponseMode::kPhase, Values{0, 0, 1}, one),
                      {0, -pi / 2, -pi, -3 * pi / 2, -2 * pi}, 1e-14));
  EXPECT_TRUE(AllNear(FirGroupDelay(Values{0, 0, 1}, 2), {2, 2}, 1e-14));
  EXPECT_EQ(step_from_impulse(Values{1, 2, 3}), (Values{1, 3, 6}));
  EXPECT_EQ(iir_time_response(3, TimeResponse::kStep, Values{0.5, 0.5}, one), (Values{0.5, 1, 1}));
}

TEST(Roots, RingsRepeatedRootsAndRootsAtTheOrigin) {
  const double r = std::sqrt(0.5);
  const std::pair<Values, Roots> cases[] = {{{2, -3, 1}, {1, 2}},
                                            {{1, 0, 1}, {1i, -1i}},
                                            {{1, 0, 0, 0, 1}, {r + r * 1i, r - r * 1i, -r + r * 1i, -r - r * 1i}},
                                            {{-1, 0, 0, 0, 1}, {1, -1, 1i, -1i}},
                                            {{0, 0, -3, 1}, {0, 0, 3}},
                                            {{12, -10, -4, 11, -6, 1}, {-1, 2, 3, 1.0 + 1i, 1.0 - 1i}},
                                            {{1, 2, 1}, {-1, -1}}};
  for (const auto& [c, roots] : cases) {
    SCOPED_TRACE(testing::PrintToString(c));
    EXPECT_TRUE(SameRoots(FindRoots(c).value(), roots, 1e-7));
    const std::size_t n = roots.size();
    Values companion(n * n);
    for (std::size_t j = 0; j < n; ++j) companion[j] = -c[n - 1 - j];
    for (std::size_t i = 1; i < n; ++i) companion[i * n + i - 1] = 1;
    EXPECT_TRUE(SameRoots(poly_roots(companion, n, 1e-15).value(), roots, 1e-7));
  }
  EXPECT_FALSE(FindRoots(Values{1, 0}));
  Values hopeless(9, NAN);
  EXPECT_FALSE(poly_roots(hopeless, 3, 1e-5));
}

TEST(Roots, OfALongMovingAverageAreRootsOfUnityInOrder) {
  const Roots roots = FindRoots(Values(1000, 1.0)).value();
  ASSERT_EQ(roots.size(), 999);
  for (int i = 0; i < 998; ++i) {
    const int step = i / 2 + 1;
    ASSERT_LT(std::abs(roots[i] - std::polar(1.0, (i % 2 ? -2 : 2) * pi * step / 1000)), 1e-12) << i;
  }
  EXPECT_EQ(roots.back().imag(), 0);
}

}  // namespace
}  // namespace korvane::test
