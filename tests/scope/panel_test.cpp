#include <fmt/format.h>
#include <gmock/gmock.h>

#include "device/board/board_claims.h"
#include "scope/hub/basic_hub.h"
#include "scope/hub/newest_board_binder.h"
#include "tests/support/posted_tasks.h"
#include "tests/support/with_boards.h"

namespace korvane {
namespace {

using test::WaitFor;
using testing::ElementsAre;
using testing::IsEmpty;

class Panel : public test::WithBoards {
 protected:
  /// Waits until a board that is built from `model` is ready.
  std::string PlugModel(const simulator::BoardModel& model) {
    std::string name = bench_.Plug(model).DisplayName();
    EXPECT_TRUE(WaitFor([&] { return std::ranges::count(devices_.GetReadyDeviceNames(), name) == 1; }));
    return name;
  }

  std::string Bound() const { return hub_.device_source() ? hub_.device_source()->GetDevDisplayName() : "none"; }

  CBasicFileMngCenter files_;
  SbqBasicMngCenter hub_{settings_, devices_, files_};
  ScopePanel& panel_ = hub_.panel();
  int source_changes_ = 0;
  Subscription changes_ = hub_.OnSourceChanged([this] { ++source_changes_; });
  test::PostedTasks ui_;
};

TEST_F(Panel, WithoutABoardItReadsDefaultsAndTouchesNothing) {
  EXPECT_FALSE(panel_.HasBoard());
  EXPECT_EQ(panel_.ChannelCount(), 0);
  EXPECT_FALSE(panel_.HasCoupling() || panel_.HasCalibration() || panel_.HasTriggerLevel() || panel_.IsRunning());
  EXPECT_THAT(panel_.OpenChannel(kChannel1), ElementsAre(kOpenFailedText));
  EXPECT_THAT(panel_.GetRateTable(), IsEmpty());
  panel_.SetProbe(kChannel1, 10);
  EXPECT_EQ(panel_.adjustment(kChannel1), ChannelAdjustment{});
  EXPECT_EQ(panel_.SetTriggerLevel(1.5), 1.5);
  EXPECT_THAT(panel_.SetTriggerPulseWidths(900, 100), IsEmpty());
  EXPECT_EQ(panel_.trigger(), TriggerParaInfo{});

  // The calculation's settings need no board.
  panel_.SetSmoothing(kChannel2, true);
  EXPECT_TRUE(panel_.IsSmoothed(kChannel2));
  EXPECT_FALSE(panel_.IsSmoothed(kChannel1));
}

TEST_F(Panel, FollowsTheHubFromBoardToBoardWithEachOnesValues) {
  const std::string two = Plug("Ombe2062").DisplayName();
  const std::string older = Plug("Kelv2").DisplayName();
  hub_.SelectDevice(two);
  EXPECT_EQ(panel_.ChannelCount(), 2);
  EXPECT_TRUE(panel_.HasCoupling() && panel_.HasCalibration());
  panel_.SetProbe(kChannel2, 10);
  panel_.SetCoupling(kChannel2, true);
  panel_.SetBias(kChannel2, 1.25);
  panel_.SetTriggerMode(TriggerMode::kNormal);
  EXPECT_EQ(hub_.device_source()->adjustment(kChannel2),
            (ChannelAdjustment{.ac_coupled = true, .probe_factor = 10, .bias = 1.25}));

  hub_.SelectDevice(older);
  EXPECT_FALSE(panel_.HasCoupling() || panel_.HasCalibration());
  EXPECT_EQ(panel_.adjustment(kChannel2), ChannelAdjustment{});
  EXPECT_EQ(panel_.trigger().mode, TriggerMode::kAuto);

  hub_.SelectDevice(two);
  EXPECT_EQ(panel_.adjustment(kChannel2).probe_factor, 10);
  EXPECT_EQ(panel_.trigger().mode, TriggerMode::kNormal);
  EXPECT_EQ(panel_.GetRateTable(), std::vector<std::uint32_t>(hub_.device_source()->GetRateTable().begin(),
                                                              hub_.device_source()->GetRateTable().end()));
}

TEST_F(Panel, AChannelThatCannotGoOnSaysWhyAndStaysOff) {
  simulator::Board& board = Plug("Ombe210B");
  hub_.SelectDevice(board.DisplayName());
  board.SetHeld(true);
  EXPECT_THAT(panel_.OpenChannel(kChannel1), ElementsAre(kOpenFailedText));
  EXPECT_FALSE(panel_.IsChannelOn(kChannel1));
  board.SetHeld(false);
  EXPECT_THAT(panel_.OpenChannel(kChannel1), IsEmpty());
  EXPECT_THAT(panel_.OpenChannel(kChannel2), IsEmpty());
  EXPECT_TRUE(panel_.IsChannelOn(kChannel2) && panel_.IsRunning());
  panel_.CloseChannel(kChannel1);
  panel_.CloseChannel(kChannel2);
  EXPECT_FALSE(panel_.IsRunning());
}

TEST_F(Panel, PulseStylesUseTheirWidthsAndRangesNeedThemInOrder) {
  using enum TriggerStyle;
  const std::pair<TriggerStyle, PulseWidthUse> uses[] = {
      {kNone, {}},
      {kRiseEdge, {}},
      {kFallEdge, {}},
      {kEdge, {}},
      {kPositivePulseLonger, {.up = true}},
      {kNegativePulseLonger, {.up = true}},
      {kPositivePulseShorter, {.down = true}},
      {kNegativePulseShorter, {.down = true}},
      {kPositivePulseBetween, {.down = true, .up = true}},
      {kNegativePulseBetween, {.down = true, .up = true}},
  };
  for (const auto& [style, use] : uses) EXPECT_EQ(PulseWidthsOf(style), use) << static_cast<int>(style);

  hub_.SelectDevice(Plug("Ombe2062").DisplayName());
  ASSERT_TRUE(panel_.HasPulseTrigger());
  const std::uint32_t shortest = panel_.GetMinPulseWidthNs();
  const std::uint32_t longest = panel_.GetMaxPulseWidthNs();
  const std::string out_of_range =
      fmt::format("Pulse width must be within the range of [{}ns~{}ms]!", shortest, longest / 1'000'000);
  const TriggerParaInfo before = panel_.trigger();
  panel_.SetTriggerStyle(kNegativePulseBetween);
  EXPECT_THAT(panel_.SetTriggerPulseWidths(3000, 1000), ElementsAre("Pulse Up must larger than Pulse Down!"));
  EXPECT_THAT(panel_.SetTriggerPulseWidths(shortest - 1, longest + 1), ElementsAre(out_of_range, out_of_range));
  EXPECT_THAT(panel_.SetTriggerPulseWidths(longest + 1, 1000),
              ElementsAre(out_of_range, "Pulse Up must larger than Pulse Down!"));
  EXPECT_EQ(panel_.trigger().pulse_width_down_ns, before.pulse_width_down_ns);
  EXPECT_EQ(panel_.trigger().pulse_width_up_ns, before.pulse_width_up_ns);
  EXPECT_THAT(panel_.SetTriggerPulseWidths(shortest, longest), IsEmpty());
  panel_.SetTriggerStyle(kPositivePulseShorter);
  EXPECT_THAT(panel_.SetTriggerPulseWidths(3000, 1000), IsEmpty());
  EXPECT_EQ(panel_.trigger().pulse_width_down_ns, 3000U);
  EXPECT_EQ(panel_.trigger().pulse_width_up_ns, 1000U);
}

TEST_F(Panel, LevelSensitivityAndFrontPercentAreHeldWithinTheirLimits) {
  hub_.SelectDevice(Plug("Ombe2062").DisplayName());
  EXPECT_EQ(panel_.SetTriggerLevel(100), kTriggerLevelLimits.high);
  EXPECT_EQ(panel_.SetTriggerLevel(-0.25), -0.25);
  EXPECT_EQ(panel_.trigger().level_volts, -0.25);
  for (const auto& [asked, held] : {std::pair{1.7, 1.0}, {-0.2, 0.0}, {0.35, 0.35}}) {
    EXPECT_EQ(panel_.SetTriggerSensitivity(asked), held);
    EXPECT_EQ(panel_.trigger().sensitivity_div, held);
  }
  ASSERT_TRUE(panel_.HasTriggerFrontPercent());
  for (const auto& [asked, held] : {std::pair{0U, 1U}, {100U, 99U}, {30U, 30U}}) {
    EXPECT_EQ(panel_.SetTriggerFrontPercent(asked), held);
    EXPECT_EQ(panel_.trigger().front_percent, held);
  }
}

TEST_F(Panel, TheHubTellsOfEachChangeOfBoardAndInterpolatesABoardsFrames) {
  const std::string name = Plug("Ombe210B").DisplayName();
  EXPECT_FALSE(hub_.calculation().settings().interpolation.enabled);
  hub_.SelectDevice(name);
  EXPECT_TRUE(hub_.calculation().settings().interpolation.enabled);
  EXPECT_EQ(source_changes_, 1);

  panel_.SetInterpolationEnabled(false);
  hub_.SelectDevice({});
  hub_.SaveDeviceSettings();  // nothing to release
  EXPECT_EQ(source_changes_, 2);
  EXPECT_FALSE(panel_.interpolation().enabled);

  hub_.SelectDevice(name);
  hub_.SaveDeviceSettings();
  EXPECT_EQ(source_changes_, 4);
  EXPECT_FALSE(panel_.HasBoard());
}

TEST_F(Panel, TheNewestOscilloscopeIsBoundAndOnlyItsLossUnbindsIt) {
  simulator::Board& first = Plug("Ombe210");
  simulator::Board& second = Plug("Kelv2");
  const NewestBoardBinder binder(hub_, ui_.Poster());
  EXPECT_EQ(Bound(), second.DisplayName());

  simulator::BoardModel generator_only = simulator::ModelNamed("Ombe210B");
  generator_only.oscilloscope.reset();
  PlugModel(generator_only);
  simulator::Board& third = Plug("Ombe2062");
  ASSERT_TRUE(ui_.RunUntil([&] { return Bound() == third.DisplayName(); }));
  EXPECT_EQ(source_changes_, 2);

  first.Unplug();
  second.Unplug();
  ASSERT_TRUE(WaitFor([&] { return devices_.GetReadyDeviceNames().size() == 2; }));
  ui_.RunUntil([] { return true; });
  EXPECT_EQ(Bound(), third.DisplayName());
  third.Unplug();
  ASSERT_TRUE(ui_.RunUntil([&] { return Bound() == "none"; }));
  EXPECT_EQ(source_changes_, 3);
}

}  // namespace
}  // namespace korvane
