#include "numeric/convol/convol.h"

#include "numeric/convol/correlation.h"
#include "tests/support/numeric.h"

namespace korvane::test {
namespace {

TEST(Convol, FollowsTheDefinitionAcrossBlocks) {
  const std::pair<std::size_t, std::size_t> sizes[] = {{0, 3},    {20000, 1},   {20000, 16},  {20000, 17},
                                                       {10, 400}, {15591, 400}, {9000, 4096}, {2 * 4097, 4096}};
  for (const auto& [length, tap_count] : sizes) {
    const Values x = GaussianNoise(length, 1), taps = GaussianNoise(tap_count, 2);
    Values y = x;
    convol(y, taps);
    for (std::size_t n = 0; n < length; n += 1 + tap_count / 200) {
      double sum = 0;
      for (std::size_t k = 0; k <= std::min(n, tap_count - 1); ++k) sum += taps[k] * x[n - k];
      ASSERT_NEAR(y[n], sum, 1e-11) << "sample " << n << " of " << length << ", taps " << tap_count;
    }
  }
}

TEST(Convol, RefusesFiltersThatDoNotFit) {
  Values y{1, 2};
  EXPECT_EQ(CountFailedChecks([&] { convol(y, Values(kMaxFirTaps + 1)), convol(y, {}); }), 2);
  EXPECT_EQ(y, (Values{1, 2}));
}

TEST(Correlation, FollowsTheDefinition) {
  Correlator correlator;
  for (const auto [m, n, length] : {std::array{1, 3, 4}, {2, 1, 4}, {100, 157, 256}, {64, 64, 128}, {1, 1, 1}}) {
    const Values x = GaussianNoise(m, 1), y = GaussianNoise(n, 2);
    Values expected(length), out(length, NAN);
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < n; ++j) expected[j - i + m - 1] += x[i] * y[j];
    }
    correlator.Correlate(x, y, out);
    EXPECT_TRUE(AllNear(out, expected, 1e-12)) << m << " with " << n;
  }
  Values out(4, NAN);
  EXPECT_EQ(CountFailedChecks([&] { cross_correlate_fft(Values(3, 1.0), Values(3, 1.0), out); }), 1);
  EXPECT_EQ(out, Values(4));
}

}  // namespace
}  // namespace korvane::test
