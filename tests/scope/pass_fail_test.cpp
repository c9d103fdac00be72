#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "scope/passfail/pass_fail_info.h"
#include "tests/support/temp_folder.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane {
namespace {

constexpr int kSamples = 10'000;
constexpr int kRate = 1'000'000;

/// A 1 kHz sine of 0.3 V, 10 ms long and triggered in its middle.
class PassFailTest : public testing::Test {
 protected:
  PassFailTest() {
    store_.AddTrack("CH1", kSamples, {SampleFormat::kDouble, 1, kRate}, 0, 1e7);
    Feed();
    test_.ShowMask(true);
  }

  void Feed(double offset = 0, int trigger = kSamples / 2, double glitch = 0) {
    std::vector<double> volts(kSamples);
    for (int i = 0; i < kSamples; ++i) volts[i] = 0.3 * std::sin(2 * std::numbers::pi * i / 1000) + offset;
    volts[5250] += glitch;
    store_.WriteTrackTriggered("CH1", volts, trigger);
  }

  bool Passes() {
    test_.Start();
    test_.TestFrame(geometry_, store_);
    EXPECT_EQ(test_.GetCounts().total, 1);
    return test_.GetCounts().pass == 1;
  }

  WaveMng store_;
  MaskGeometry geometry_{.width = 800, .height = 500, .x_from = -2e6, .x_to = 2e6, .top = 0.5, .span = 1};
  SbqPassFailInfo test_;
};

TEST_F(PassFailTest, AFramePassesItsOwnMaskAtEveryZoomAndSize) {
  test_.SetSettings({.tolerances = {0.01, 0.01}});
  for (const double half_span : {1e7, 5e6, 1e6, 1e5, 7777.0}) {
    geometry_.x_from = -half_span;
    geometry_.x_to = half_span;
    ASSERT_TRUE(test_.BuildMask(geometry_, store_));
    for (const int width : {800, 333, 1910}) {
      geometry_.width = width;
      geometry_.height = width / 2;
      test_.BuildMaskEnvelope(geometry_.width, geometry_.height);
      EXPECT_TRUE(Passes()) << half_span << " ns on " << width << " columns";
    }
  }
}

// The plot rebuilds the mask for its new size before the frames' tests hear of that size.
TEST_F(PassFailTest, AFrameTestedWhileThePlotChangesItsSizePassesItsOwnMask) {
  test_.SetSettings({.tolerances = {0.01, 0.01}});
  ASSERT_TRUE(test_.BuildMask(geometry_, store_));
  test_.BuildMaskEnvelope(geometry_.width - 40, geometry_.height - 40);
  EXPECT_TRUE(Passes());
}

TEST_F(PassFailTest, TolerancesAreInDivisions) {
  test_.SetSettings({.tolerances = {.vertical = 0.5, .horizontal = 0.01}});
  test_.BuildMask(geometry_, store_);
  Feed(0.045);
  EXPECT_TRUE(Passes());
  Feed(-0.06);
  EXPECT_FALSE(Passes());
  Feed(0, kSamples / 2, 0.06);
  EXPECT_FALSE(Passes()) << "one sample is enough";

  Feed();
  test_.SetSettings({.tolerances = {.vertical = 0.01, .horizontal = 0.1}});  // 40 samples
  test_.BuildMask(geometry_, store_);
  Feed(0, kSamples / 2 + 50);
  EXPECT_FALSE(Passes());
}

TEST_F(PassFailTest, ASparseMaskAlsoCoversTheColumnsBetweenItsSamples) {
  geometry_.x_from = -1e5;
  geometry_.x_to = 1e5;
  test_.BuildMask(geometry_, store_);
  const auto mask = test_.GetMaskPoints();
  for (int column = 0; column < geometry_.width; ++column) {
    const double volts = 0.3 * std::sin(2 * std::numbers::pi * (column / 799.0 - 0.5) / 5);
    const int row = static_cast<int>((0.5 - volts) * 500);
    ASSERT_TRUE(IsPointInMask(mask, {column, row})) << column;
    ASSERT_FALSE(IsPointInMask(mask, {column, row + 12})) << column;
  }
}

TEST_F(PassFailTest, StopsOnTheChosenVerdictButNotOnAMissingTrace) {
  std::vector<bool> results;
  const auto subscription = test_.SubscribeResults([&](bool stopped) { results.push_back(stopped); });
  test_.SetSettings({.output = PassFailOutput::kFail, .stop_when_output = true, .tolerances = {}});
  test_.Start();
  EXPECT_FALSE(test_.TestFrame(geometry_, store_)) << "no mask yet";
  test_.BuildMask(geometry_, store_);

  EXPECT_FALSE(test_.TestFrame(geometry_, store_));
  EXPECT_FALSE(test_.TestFrame(geometry_, WaveMng()));
  Feed(0.2);
  test_.ShowMask(false);
  EXPECT_FALSE(test_.TestFrame(geometry_, store_));
  test_.ShowMask(true);
  EXPECT_TRUE(test_.TestFrame(geometry_, store_));
  EXPECT_FALSE(test_.TestFrame(geometry_, store_)) << "the test has ended";

  EXPECT_EQ(test_.GetCounts(), (PassFailCounts{.total = 3, .pass = 1, .fail = 2}));
  EXPECT_THAT(results, testing::ElementsAre(false, false, true));
}

TEST_F(PassFailTest, AWindowBesideTheTraceKeepsTheEarlierMask) {
  test_.BuildMask(geometry_, store_);
  const auto mask = test_.GetMaskPoints();
  geometry_.x_from = 6e6;
  geometry_.x_to = 7e6;
  EXPECT_FALSE(test_.BuildMask(geometry_, store_));
  test_.BuildMaskEnvelope(geometry_.width, geometry_.height);
  EXPECT_EQ(test_.GetMaskPoints(), mask);
}

TEST(PassFailFile, HoldsTheFiveSettingsIn28Bytes) {
  const test::TempFolder folder;
  const PassFailSettings saved{2, PassFailOutput::kFail, true, {0.25, 1.5}};
  ASSERT_TRUE(SavePassFailFile(folder / "a.pff", saved));
  EXPECT_EQ(test::Contents(folder / "a.pff"),
            std::string("\2\0\0\0\2\0\0\0\1\0\0\0\0\0\0\0\0\0\xD0\x3F\0\0\0\0\0\0\xF8\x3F", 28));
  EXPECT_EQ(*LoadPassFailFile(folder / "a.pff", {}), saved);

  EXPECT_FALSE(SavePassFailFile(folder / "missing/a.pff", saved));
  EXPECT_FALSE(LoadPassFailFile(folder / "b.pff", {}));
}

TEST(PassFailFile, DamagedFilesGiveUsableSettings) {
  const test::TempFolder folder;
  const std::string wild("\7\0\0\0\x09\0\0\0\5xyz\0\0\0\0\0\0\xF8\x7F\0\0\0\0\0\0\x59\x40", 28);  // NaN and 100
  const PassFailSettings present{1, PassFailOutput::kFail, false, {0.3, 0.7}};
  EXPECT_EQ(*LoadPassFailFile(folder.Write("wild.pff", wild), present),
            (PassFailSettings{2, PassFailOutput::kPass, true, {0.3, 4.0}}));
  EXPECT_EQ(*LoadPassFailFile(folder.Write("short.pff", wild.substr(0, 6)), present),
            (PassFailSettings{2, PassFailOutput::kFail, false, {0.3, 0.7}}));
}

}  // namespace
}  // namespace korvane
