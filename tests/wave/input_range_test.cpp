#include "wave/input_range.h"

#include <gmock/gmock.h>

#include <limits>

namespace korvane {
namespace {

using enum InputRange::Refusal;
using Bounds = InputRange::Bounds;

TEST(InputRange, TheBoundsFollowTheProbeAndClampOnlyWhatLeavesThem) {
  InputRange range({-5000, 5000}, 1, -2000, 3000);
  EXPECT_EQ(range.MinimumBounds(), (Bounds{-5000, 0}));
  EXPECT_EQ(range.MaximumBounds(), (Bounds{0, 5000}));

  range.SetProbe(10);
  EXPECT_EQ(range.MinimumBounds(), (Bounds{-50'000, 0}));
  EXPECT_EQ(range.MaximumBounds(), (Bounds{0, 50'000}));
  EXPECT_EQ(range.minimum_mv(), -2000) << "within the new bounds, the window stays";
  EXPECT_EQ(range.SetMinimum(-40'000), kNone);
  EXPECT_EQ(range.SetMaximum(45'000), kNone);

  range.SetProbe(1);
  EXPECT_EQ(range.minimum_mv(), -5000);
  EXPECT_EQ(range.maximum_mv(), 5000);
  range.SetProbe(0);
  EXPECT_EQ(range.probe(), 1);
}

// The bounds meet at 0, so only an entry there can cross the other end.
TEST(InputRange, ACrossedEntryIsRefusedAndChangesNothing) {
  InputRange range({-5000, 5000}, 1, -1000, 1000);
  EXPECT_EQ(range.SetMinimum(0), kNone);
  EXPECT_EQ(range.SetMaximum(0), kMaximumNotAboveMinimum);
  EXPECT_EQ(range.SetMaximum(-700), kMaximumNotAboveMinimum) << "below its bounds, so 0";
  EXPECT_EQ(range, InputRange({-5000, 5000}, 1, 0, 1000));

  EXPECT_EQ(range.SetMinimum(-9000), kNone);
  EXPECT_EQ(range.minimum_mv(), -5000) << "the nearer edge";
  EXPECT_EQ(range.SetMaximum(0), kNone);
  EXPECT_EQ(range.SetMinimum(0), kMinimumNotBelowMaximum);
  EXPECT_EQ(range.SetMinimum(300), kMinimumNotBelowMaximum);
  EXPECT_EQ(range, InputRange({-5000, 5000}, 1, -5000, 0));
}

TEST(InputRange, StoredNonsenseGivesAUsableWindow) {
  const InputRange crossed({-5000, 5000}, 1, 200, -200);
  EXPECT_EQ(crossed.minimum_mv(), -5000);
  EXPECT_EQ(crossed.maximum_mv(), 5000);
  const InputRange one_sided({100, 5000}, 1, 50, 60);
  EXPECT_EQ(one_sided.MinimumBounds(), (Bounds{0, 0}));
  EXPECT_EQ(one_sided.maximum_mv(), 60);
  const InputRange huge({std::numeric_limits<int>::min(), 5'000'000}, 1000, -1, 1);
  EXPECT_EQ(huge.MinimumBounds().low, std::numeric_limits<int>::min());
  EXPECT_EQ(huge.MaximumBounds().high, std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace korvane
