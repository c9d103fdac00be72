#include <gmock/gmock.h>

#include <atomic>

#include "scope/hub/basic_hub.h"
#include "scope/passfail/pass_fail_info.h"
#include "scope/views/waveform_control.h"
#include "tests/support/signals.h"
#include "tests/support/with_boards.h"

namespace korvane {
namespace {

using testing::ElementsAre;

class WaveformControlTest : public test::WithBoards {
 protected:
  CBasicFileMngCenter files_;
  SbqBasicMngCenter hub_{settings_, devices_, files_};
  SbqPassFailInfo test_;
  std::vector<double> shown_;
  std::vector<TriggerParaInfo> triggers_;
  int drags_ = 0;
  PerWaveTrace<int> probes_{{1, 1, 1, 1}};
  WaveformControl control_{hub_,
                           test_,
                           {.show_level = [this](double volts) { shown_.push_back(volts); },
                            .show_trigger = [this](const TriggerParaInfo& trigger) { triggers_.push_back(trigger); },
                            .level_dragged = [this] { ++drags_; },
                            .probe_of = [this](WaveTrace channel) { return probes_[channel]; }}};
};

TEST_F(WaveformControlTest, TheShownLevelIsTheBoardsAndADraggedOneWhatTheBoardTook) {
  control_.FollowBoardLevel();
  control_.DragLevel(0.5);
  EXPECT_THAT(shown_, ElementsAre(0.5)) << "without a board the dragged level stands";
  EXPECT_EQ(drags_, 1);

  hub_.SelectDevice(Plug("Ombe2062").DisplayName());
  hub_.device_source()->SetTriggerLevel(-0.25);
  control_.FollowBoardLevel();
  control_.DragLevel(100);
  EXPECT_THAT(shown_, ElementsAre(0.5, -0.25, kTriggerLevelLimits.high));
  EXPECT_EQ(hub_.device_source()->trigger().level_volts, kTriggerLevelLimits.high);
  EXPECT_EQ(drags_, 2);
}

// What the window waits for, rather than what the last frame of the board before said; nothing without a board.
TEST_F(WaveformControlTest, AChosenBoardShowsItsTriggerAtOnceAlsoInAWindowThatOpensLater) {
  const std::string board = Plug("Ombe210B").DisplayName();
  hub_.SelectDevice(board);
  const TriggerParaInfo chosen = hub_.panel().trigger();
  hub_.panel().SetTriggerSource(TriggerSource::kCh2);
  hub_.SaveDeviceSettings();
  hub_.SelectDevice(board);
  ASSERT_EQ(hub_.panel().trigger().source, TriggerSource::kCh2);
  EXPECT_THAT(triggers_, ElementsAre(chosen, hub_.panel().trigger())) << "once for each choice";

  triggers_.clear();
  const WaveformControl opened(hub_, test_,
                               {.show_trigger = [this](const auto& trigger) { triggers_.push_back(trigger); }});
  EXPECT_THAT(triggers_, ElementsAre(hub_.panel().trigger()));
}

TEST_F(WaveformControlTest, ATestPausesTheBoardOnItsStopAndAStartRunsItAgain) {
  BasicSbqUsbWave& board = *hub_.SelectDevice(Plug("Ombe210B").DisplayName());
  std::atomic<int> frames = 0;
  const Subscription counter = hub_.calculation().AddFilterConsumer(
      {}, [&frames](ResultCode, const BoxingFilterInfo& result) { frames += result.record().has_samples(); });
  ASSERT_TRUE(board.OpenChannel1());
  ASSERT_TRUE(test::WaitFor([&] { return frames > 0; }));
  WaveformControl::PauseOnTestStop(hub_)();
  EXPECT_TRUE(board.IsPaused());
  EXPECT_FALSE(hub_.IsLive());
  control_.OnTestStarted();
  EXPECT_FALSE(board.IsPaused());
}

// The frame that meets the stop condition must be the one that the board stays with.
TEST_F(WaveformControlTest, WhileATestCanStopTheBoardEachFrameIsThroughWhenItsSourceGoesOn) {
  std::atomic<int> results = 0;
  const Subscription consumer = hub_.calculation().AddFilterConsumer(
      {}, [&results](ResultCode, const BoxingFilterInfo& result) { results += result.record().has_samples(); });
  const std::vector<double> samples = test::Signal{}.Samples(4096);
  SourceWave source;
  PassFailSettings settings = test_.GetSettings();
  settings.stop_when_output = true;
  test_.SetSettings(settings);
  test_.Start();
  for (int delivered = 1; delivered <= 20; ++delivered) {
    WaveUpdateMsg frame(FrameHeader{.sample_rate = 1'000'000}, SampleFormat::kDouble, std::span(samples));
    frame.channel_count = 1;
    frame.AddChannel(ChannelStatus::kNextFrame, kChannel1);
    source.MeasureFrame(frame, MeasureSettings{}.ForVolts());
    hub_.FrameCallback()(frame);
    ASSERT_EQ(results, delivered);
  }
}

TEST_F(WaveformControlTest, AxesAreKeptAsWithA1To1Probe) {
  const WaveformAxes first = control_.LoadAxes();
  EXPECT_EQ(first, (WaveformAxes{{{{-250, 250}, {-250, 250}}}, {-1e6, 1e6}}));

  probes_[WaveTrace::kCh2] = 10;
  control_.SaveAxes({AxisRange{-1, 3}, AxisRange{-20, 40}}, {0, 5e3});
  EXPECT_EQ(settings_.GetDouble("CH2_View_Right_Max", 0), 4);
  EXPECT_EQ(control_.LoadAxes(), (WaveformAxes{{{{-1, 3}, {-20, 40}}}, {0, 5e3}}));
  probes_[WaveTrace::kCh2] = 1;
  EXPECT_EQ(control_.LoadAxes().channels[1], (AxisRange{-2, 4}));

  control_.SaveAxes({std::nullopt, AxisRange{5, 5}}, {1, 1});
  EXPECT_EQ(control_.LoadAxes(), first) << "neither an axis that is missing nor an empty range is kept";
}

}  // namespace
}  // namespace korvane
