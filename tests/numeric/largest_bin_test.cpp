#include "numeric/fft/largest_bin.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <limits>

#include "numeric/fft/fft_engine.h"
#include "numeric/window/window.h"
#include "tests/support/numeric.h"
#include "tests/support/signals.h"

namespace korvane::test {
namespace {

using Shape = Signal::Shape;
using Peak = LargestBinSearch::Peak;

constexpr std::size_t kLong = 262144;

/// The largest of bins 0 to N/2 - 1 of the transform, the last of equals: what the search must give where it gives any.
Peak ByTransform(const Values& samples, std::size_t length) {
  Values padded = samples, re(length / 2 + 1), im(length / 2 + 1);
  padded.resize(length);
  FftEngine().Forward(padded, re, im);
  Peak peak{0, -1};
  for (std::size_t bin = 0; bin < length / 2; ++bin) {
    const double power = re[bin] * re[bin] + im[bin] * im[bin];
    if (power >= peak.power) peak = {bin, power};
  }
  return peak;
}

/// As the frequency measurement gives them: about their mean, windowed.
Values Windowed(Values samples) {
  const auto window = CachedWindow(WindowType::kBlackman, samples.size(), 0);
  double mean = 0;
  for (const double sample : samples) mean += sample / static_cast<double>(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (samples[i] - mean) * window->values[i];
  return samples;
}

/// A sine at `bin`, which need not be whole, of an N-point transform of its first `count` samples.
Values Tone(double bin, std::size_t count, std::size_t length = kLong, double noise = 0.03) {
  return Windowed(Signal{.period = static_cast<double>(length) / bin, .noise = noise}.Samples(count));
}

Values Plus(Values a, const Values& b) {
  for (std::size_t i = 0; i < a.size(); ++i) a[i] += b[i];
  return a;
}

struct Case {
  std::string what;
  Values samples;
  double near_bin;
  bool decided;  ///< Whether the search must find the peak without the transform.
  std::size_t length = kLong;
};

// Where the search finds a peak it is the transform's, and its power the transform's within rounding; where a
// transform's rounding could decide otherwise, it finds none. Samples made a block at a time as they are summed give
// the same, to the last bit, also where the last block is not whole.
TEST(LargestBin, FindsTheTransformsPeakWhereItStandsOutAndNothingElse) {
  std::vector<Case> cases;
  for (const double offset : {0.0, 0.25, 0.5, 0.75}) {
    cases.push_back({fmt::format("tone {} past a bin", offset), Tone(262 + offset, kLong), 262 + offset, true});
    cases.push_back({fmt::format("tone {} past a bin, looked for a bin and a half off", offset),
                     Tone(262 + offset, kLong), 263.5 + offset, true});
  }
  cases.push_back({"pulse", Windowed(Signal{Shape::kPulse, 1000, 80, 0, 0, 0.5, 0.03}.Samples(kLong)), 262.144, true});
  cases.push_back({"triangle", Windowed(Signal{Shape::kTriangle, 37.5}.Samples(kLong)), kLong / 37.5, true});
  cases.push_back({"tone of a padded record", Tone(1000.3, 20000, 32768), 1000.3, true, 32768});
  cases.push_back({"the shortest length searched", Tone(40.6, 16384, 16384), 40.6, true, 16384});
  cases.push_back({"tone of bin 1", Tone(1.4, kLong), 1.4, true});
  cases.push_back({"tone near the last bin", Tone(kLong / 2.0 - 1.7, kLong), kLong / 2.0 - 1.7, true});
  cases.push_back({"whole-bin tone without noise", Tone(5000, kLong, kLong, 0), 5000, true});
  cases.push_back({"looked for far off", Tone(262.25, kLong), 3 * 262.25, false});
  cases.push_back({"a harmonic larger than what is looked for",
                   Plus(Tone(300.2, kLong), Windowed(Signal{.period = kLong / 900.6, .amplitude = 2}.Samples(kLong))),
                   300.2, false});
  cases.push_back({"two tones that share the power", Plus(Tone(300, kLong), Tone(700, kLong)), 300, false});
  cases.push_back({"noise", Windowed(GaussianNoise(kLong)), 1000, false});
  cases.push_back({"too short", Tone(40.6, 8192, 8192), 40.6, false, 8192});
  Values broken = Tone(262.25, kLong);
  broken[1000] = std::numeric_limits<double>::quiet_NaN();
  cases.push_back({"not a number", broken, 262.25, false});
  cases.push_back({"silence", Values(kLong), 262, false});

  LargestBinSearch search;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const std::optional<Peak> found = search.Find(test.samples, test.length, test.near_bin, -1);
    EXPECT_EQ(found.has_value(), test.decided);
    const auto load = [&test](std::size_t first, std::span<double> block) {
      std::copy_n(test.samples.begin() + static_cast<std::ptrdiff_t>(first), block.size(), block.begin());
    };
    const std::optional<Peak> loaded = search.Find(test.samples.size(), load, test.length, test.near_bin, -1);
    ASSERT_EQ(loaded.has_value(), found.has_value());
    if (found) {
      EXPECT_EQ(loaded->bin, found->bin);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(loaded->power), std::bit_cast<std::uint64_t>(found->power));
    }
    if (!found) continue;
    const Peak expected = ByTransform(test.samples, test.length);
    EXPECT_EQ(found->bin, expected.bin);
    EXPECT_NEAR(found->power, expected.power, 1e-12 * expected.power);
  }
}

TEST(LargestBin, LeavesALimitAtThePeakToTheTransform) {
  const Values tone = Tone(262.25, kLong);
  const Peak expected = ByTransform(tone, kLong);
  LargestBinSearch search;
  EXPECT_FALSE(search.Find(tone, kLong, 262.25, expected.power));
  EXPECT_FALSE(search.Find(tone, kLong, 262.25, expected.power * (1 + 1e-9)));
  for (const double limit : {expected.power * 0.999, expected.power * 1.001}) {
    const std::optional<Peak> found = search.Find(tone, kLong, 262.25, limit);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->power >= limit, expected.power >= limit);
  }
}

// Samples so small that their squares lose digits, as numbers near the least a double holds: the energy then says
// too little of where the power is, and the tone looked for must not win over one a little larger.
TEST(LargestBin, LeavesSamplesWhoseSquaresLoseDigitsToTheTransform) {
  const Values tones =
      Plus(Tone(300.2, kLong, kLong, 0), Windowed(Signal{.period = kLong / 700.2, .amplitude = 1.0001}.Samples(kLong)));
  LargestBinSearch search;
  for (const double scale : {1e-150, 1e-155, 1e-158, 1e-160, 1e-161, 1e-162}) {
    SCOPED_TRACE(scale);
    Values tiny = tones;
    for (double& sample : tiny) sample *= scale;
    const std::optional<Peak> found = search.Find(tiny, kLong, 300.2, -1);
    if (found) {
      EXPECT_EQ(found->bin, ByTransform(tiny, kLong).bin);
    }
  }
}

}  // namespace
}  // namespace korvane::test
