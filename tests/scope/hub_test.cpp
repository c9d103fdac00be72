#include <gmock/gmock.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

#include "device/stored_values.h"
#include "scope/hub/basic_hub.h"
#include "tests/support/temp_folder.h"
#include "tests/support/with_boards.h"

namespace korvane {
namespace {

using test::WaitFor;

class Hub : public test::WithBoards {
 protected:
  BasicSbqUsbWave& StartBoard(const simulator::Board& board) {
    BasicSbqUsbWave& source = *hub_.SelectDevice(board.DisplayName());
    const int before = frames_;
    EXPECT_TRUE(source.OpenChannel1());
    EXPECT_TRUE(WaitFor([&] { return frames_ > before; }));
    return source;
  }

  CBasicFileMngCenter files_;
  SbqBasicMngCenter hub_{settings_, devices_, files_};
  std::atomic<int> frames_ = 0;
  Subscription counter_ = hub_.calculation().AddFilterConsumer(
      {}, [this](ResultCode, const BoxingFilterInfo& result) { frames_ += result.record().has_samples(); });
};

TEST_F(Hub, KeepsEachBoardsSettingsAndOnlyItsCalibrationWithoutTheMemory) {
  const std::string first = Plug("Ombe210B").DisplayName();
  const std::string second = Plug("Ombe210B").DisplayName();
  const ChannelAdjustment adjusted{.ac_coupled = true, .invert = true, .probe_factor = 10, .bias = 1.001, .zoom = 0.98};
  BasicSbqUsbWave* source = hub_.SelectDevice(first);
  source->Adjust(kChannel2, [&](ChannelAdjustment& input) { input = adjusted; });
  source->SetTriggerLevel(0.1234);
  source->SetTriggerSource(TriggerSource::kCh2);
  source->SetTriggerMode(TriggerMode::kNormal);

  EXPECT_EQ(hub_.SelectDevice(second)->adjustment(kChannel2), ChannelAdjustment{});
  EXPECT_EQ(settings_.GetText(first + "_Sbq_Bias_CH2"), "1001");
  source = hub_.SelectDevice(first);
  EXPECT_EQ(source->adjustment(kChannel1), ChannelAdjustment{});
  EXPECT_EQ(source->adjustment(kChannel2), adjusted);
  EXPECT_EQ(source->trigger().level_volts, 0.123);
  EXPECT_EQ(source->trigger().source, TriggerSource::kCh2);
  EXPECT_EQ(source->trigger().mode, TriggerMode::kNormal);

  settings_.SetBool(kSettingMemoryName, false);
  source = hub_.SelectDevice(first);
  EXPECT_EQ(source->adjustment(kChannel2), (ChannelAdjustment{.bias = 1.001, .zoom = 0.98}));
  EXPECT_EQ(source->trigger().mode, TriggerMode::kAuto);
  EXPECT_EQ(hub_.SelectDevice("Nothing(1)"), nullptr);
  EXPECT_EQ(settings_.GetText(first + "_Sbq_Probe_Ch2"), "10");
}

TEST_F(Hub, IgnoresStoredCodesThatMeanNothing) {
  const std::string name = Plug("Ombe210B").DisplayName();
  const TriggerParaInfo untouched = hub_.SelectDevice(name)->trigger();
  hub_.SaveDeviceSettings();
  for (const char* key : {"Probe_Ch1", "Trigger_Mode", "Trigger_Source", "Trigger_Style", "Trigger_FrontPercent"}) {
    settings_.SetInt(name + "_Sbq_" + key, 777);
  }
  const BasicSbqUsbWave* source = hub_.SelectDevice(name);
  EXPECT_EQ(source->adjustment(kChannel1).probe_factor, 1);
  EXPECT_EQ(source->trigger(), untouched);
}

// The level row holds 16-bit millivolts, whatever the trigger channel reaches; the bias row holds 5 V either way.
TEST_F(Hub, StoredValuesBeyondTheirLimitsGiveTheDefaults) {
  using Reading = double (*)(const BasicSbqUsbWave&);
  const Reading level = [](const BasicSbqUsbWave& source) { return source.trigger().level_volts; };
  const Reading bias = [](const BasicSbqUsbWave& source) { return source.adjustment(kChannel1).bias; };
  const Reading zoom = [](const BasicSbqUsbWave& source) { return source.adjustment(kChannel1).zoom; };
  const Reading pulse_up = [](const BasicSbqUsbWave& source) { return double(source.trigger().pulse_width_up_ns); };
  const Reading front = [](const BasicSbqUsbWave& source) { return double(source.trigger().front_percent); };
  struct Case {
    const char* probe;
    const char* key;
    const char* stored;
    Reading read;
    double loaded;
  };
  const std::string name = Plug("Ombe210B").DisplayName();
  for (const Case& c :
       {Case{"1", "Trigger_Level", "30000", level, 30}, Case{"1", "Trigger_Level", "-32768", level, -32.768},
        Case{"10", "Trigger_Level", "-32769", level, 0}, Case{"1", "Trigger_Level", "32768", level, 0},
        Case{"10", "Trigger_Level", "1000000000", level, 0}, Case{"1", "Bias_CH1", "-5000", bias, -5},
        Case{"1", "Bias_CH1", "1000000000", bias, 0}, Case{"1", "Zoom_CH1", "0", zoom, 0},
        Case{"1", "Zoom_CH1", "980000", zoom, 0.98}, Case{"1", "Trigger_PulseWidth_Up_Ns", "0", pulse_up, 1000},
        Case{"1", "Trigger_FrontPercent", "100", front, 50}, Case{"1", "Trigger_FrontPercent", "99", front, 99}}) {
    hub_.SaveDeviceSettings();
    for (const char* key :
         {"Trigger_Level", "Bias_CH1", "Zoom_CH1", "Trigger_PulseWidth_Up_Ns", "Trigger_FrontPercent"}) {
      settings_.Remove(name + "_Sbq_" + key);
    }
    settings_.SetText(name + "_Sbq_Probe_Ch1", c.probe);
    settings_.SetText(name + "_Sbq_" + c.key, c.stored);
    EXPECT_EQ(c.read(*hub_.SelectDevice(name)), c.loaded) << c.key << " " << c.stored << " with the probe X" << c.probe;
  }
}

TEST_F(Hub, MeasureSettingsReachTheBoardAndSurviveARestart) {
  const MeasureSettings chosen{false, 0.57, 9, 0.031};
  const BasicSbqUsbWave* source = hub_.SelectDevice(Plug("Ombe210B").DisplayName());
  hub_.SetMeasureSettings(chosen);
  hub_.calculation().SetInterpolationStartCount(7);
  EXPECT_EQ(source->measure_settings(), chosen);
  hub_.SaveSettings();
  EXPECT_EQ(settings_.GetText("FreqNormalSensitivity"), "570000");

  const test::TempFolder folder;
  files_.SetDirectory(folder.Path());
  SbqBasicMngCenter next(settings_, devices_, files_);
  next.LoadSettings();
  EXPECT_EQ(next.SelectDevice(devices_.GetReadyDeviceNames().at(0))->measure_settings(), chosen);
  EXPECT_EQ(next.calculation().settings().interpolation.start_count, 7);
  EXPECT_EQ(next.wave_files().GetMainDirectory(), folder / "Oscilloscope");
}

TEST_F(Hub, ADialogResumesOnlyTheBoardThatItPaused) {
  const simulator::Board& board = Plug("Ombe210B");
  StartBoard(board);
  Subscription dialog = hub_.PauseForNow();
  EXPECT_FALSE(hub_.IsLive());
  EXPECT_TRUE(hub_.IsBoardOn());
  dialog.Reset();
  EXPECT_TRUE(WaitFor([&, before = frames_.load()] { return frames_ > before + 2; }));

  hub_.TogglePause();
  hub_.PauseForNow().Reset();
  EXPECT_FALSE(hub_.IsLive());

  hub_.TogglePause();
  dialog = hub_.PauseForNow();
  StartBoard(board).SetPaused(true);
  dialog.Reset();
  EXPECT_FALSE(hub_.IsLive());
}

// A user who goes back and forth between a serial and a USB board, now and then while one captures. Every switch
// releases one board and claims the other, and none of that may look to the panes like a board that left or came.
TEST_F(Hub, SwitchingBetweenBoardsLooksLikeNoPlugOrUnplug) {
  std::mutex mutex;
  std::vector<std::string> notices;
  const Subscription subscription = devices_.AddNotice(kAllDeviceEvents, [&](DeviceEvent, const std::string& name) {
    const std::lock_guard lock(mutex);
    notices.push_back(name);
  });
  const std::vector<const simulator::Board*> boards = {&Plug("Pard"), &Plug("Ombe2062B")};
  // A board is listed as ready a moment before its notice reaches those who listen.
  ASSERT_TRUE(WaitFor([&] {
    const std::lock_guard lock(mutex);
    return notices.size() >= boards.size();
  }));
  {
    const std::lock_guard lock(mutex);
    EXPECT_THAT(notices, testing::UnorderedElementsAre(boards[0]->DisplayName(), boards[1]->DisplayName()));
    notices.clear();
  }
  const unsigned seed = testing::UnitTest::GetInstance()->random_seed();
  std::mt19937 random(seed);
  const auto below = [&](int limit) { return std::uniform_int_distribution(0, limit - 1)(random); };

  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round << ", seed " << seed);
    BasicSbqUsbWave* source = hub_.SelectDevice(boards[below(2)]->DisplayName());
    ASSERT_NE(source, nullptr);
    if (below(3) > 0) {
      ASSERT_TRUE(source->OpenChannel1());
      if (below(2) > 0) {
        ASSERT_TRUE(source->OpenChannel2());
      }
      if (below(2) > 0) {
        ASSERT_TRUE(WaitFor([&, before = frames_.load()] { return frames_ > before; }));
      }
      if (below(2) > 0) {
        source->CloseChannel1();
        source->CloseChannel2();
      }
    }
    // Only varies where the boards' threads are when the next switch comes.
    std::this_thread::sleep_for(std::chrono::microseconds(below(2) * below(3000)));
  }
  hub_.SaveDeviceSettings();
  for (const simulator::Board* board : boards) EXPECT_TRUE(WaitFor([&] { return !board->IsOpen(); }));
  {
    const std::lock_guard lock(mutex);
    EXPECT_THAT(notices, testing::IsEmpty()) << "Neither a loss nor a second ready notice";
  }
  for (const simulator::Board* board : boards) StartBoard(*board);
}

TEST_F(Hub, ClosingStopsTheBoardAndDropsLaterFrames) {
  const simulator::Board& board = Plug("Ombe210B");
  StartBoard(board);
  hub_.Close();
  EXPECT_TRUE(WaitFor([&] { return !board.IsOpen(); }));
  hub_.calculation().Flush();

  const int before = frames_;
  const std::vector<double> samples(100);
  WaveUpdateMsg frame({.sample_rate = 1000, .channel_count = 1}, SampleFormat::kDouble, std::span(samples));
  frame.AddChannel(ChannelStatus::kNextFrame, kChannel1);
  EXPECT_TRUE(hub_.FrameCallback()(frame));
  hub_.calculation().Flush();
  EXPECT_EQ(frames_, before);
}

}  // namespace
}  // namespace korvane
