#include <gtest/gtest.h>

#include <vector>

#include "scope/level_drag.h"
#include "scope/run_state.h"

namespace korvane {
namespace {

TEST(RunBlink, ChangesWithTheCounterAndIsPlainAtZero) {
  RunBlink blink;
  std::vector<bool> looks;
  // Each step sets a counter, then the period ends.
  for (const int counter : {1, 2, 2, 5, 0, 0, 3}) {
    blink.SetCounter(counter);
    blink.Tick();
    looks.push_back(blink.on());
  }
  EXPECT_EQ(looks, (std::vector<bool>{true, false, false, true, false, false, true}));
  blink.SetCounter(0);
  EXPECT_FALSE(blink.on()) << "at once, without waiting for the tick";
}

TEST(RunState, NamesTheTagAndPinsOnlyARunningRoll) {
  using enum ChannelStatus;
  for (const auto& [state, name] : {std::pair{kFirstFrame, "Run"},
                                    {kNextFrame, "Run"},
                                    {kWaitingForTrigger, "Wait"},
                                    {kAutoSetup, "Auto"},
                                    {kSingleDone, "Stop"},
                                    {kCleared, "Stop"},
                                    {kNone, "Stop"}}) {
    EXPECT_EQ(RunStateName(state), name);
  }
  EXPECT_TRUE(IsRollPinned(true, kNextFrame));
  EXPECT_FALSE(IsRollPinned(true, kSingleDone));
  EXPECT_FALSE(IsRollPinned(false, kNextFrame));
}

TEST(TriggerLevelDrag, ReportsTheLastLevelAndIgnoresTheBoardMeanwhile) {
  TriggerLevelDrag drag;
  EXPECT_TRUE(drag.Show(0.5));
  EXPECT_FALSE(drag.Show(std::numeric_limits<double>::quiet_NaN()));
  const auto tenth_per_pixel = [](int pixels) { return pixels * 0.1; };
  const AxisRange limits{-1, 1};

  drag.MoveTo(90, tenth_per_pixel, limits);
  EXPECT_FALSE(drag.TakeUnreported()) << "no drag is open";
  drag.Begin(100);
  drag.MoveTo(97, tenth_per_pixel, limits);
  drag.MoveTo(96, tenth_per_pixel, limits);
  EXPECT_FALSE(drag.Show(0)) << "while dragging";
  EXPECT_DOUBLE_EQ(drag.level(), 0.9);
  drag.MoveTo(70, tenth_per_pixel, limits);
  EXPECT_EQ(drag.level(), 1) << "held within the axis";
  drag.MoveTo(75, tenth_per_pixel, std::nullopt);
  drag.MoveTo(76, tenth_per_pixel, limits);
  EXPECT_DOUBLE_EQ(drag.level(), 0.9) << "a move without a trace only follows the pointer";

  EXPECT_TRUE(drag.End());
  EXPECT_FALSE(drag.End());
  EXPECT_FALSE(drag.Show(0)) << "the board's answer to an earlier level would pull it back";
  EXPECT_DOUBLE_EQ(drag.TakeUnreported().value_or(0), 0.9);
  EXPECT_FALSE(drag.TakeUnreported());
  EXPECT_TRUE(drag.Show(0.25));
  EXPECT_EQ(drag.level(), 0.25);
}

}  // namespace
}  // namespace korvane
