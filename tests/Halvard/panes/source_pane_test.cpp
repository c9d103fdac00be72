#include <gmock/gmock.h>
#include <malloc.h>

#include <array>
#include <atomic>

#include "boardui/board_selector.h"
#include "panes/qt_text.h"
#include "tests/Halvard/program.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/wait.h"

namespace korvane::halvard {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kDemo[] = "Emulation Mode";
constexpr char kSerial[] = "Serial Port Capture";
constexpr char kNotConnected[] = "USB Device(not connected)";
constexpr char kStartFailed[] = "Open the device failed, please check whether the other software using the device!";

class SourcePaneTest : public testing::Test {
 protected:
  GridUser User() const { return program_.SourceGrid(); }
  BasicSbqUsbWave& Source() const { return *hub_.device_source(); }

  QStringList Entries() const {
    selector_.showPopup();
    selector_.hidePopup();
    QStringList entries;
    for (int i = 0; i < selector_.count(); ++i) entries << selector_.itemText(i);
    return entries;
  }
  bool Selects(const QString& entry) const {
    return WaitFor([&] { return selector_.currentText() == entry; });
  }

  /// Returns when the pane has heard of the board.
  simulator::Board& Plug(const simulator::BoardModel& model) {
    std::atomic<bool> ready = false;
    const Subscription notice = hub_.devices().AddNotice(kReadyAndRemovedEvents, [&](auto...) { ready = true; });
    simulator::Board& board = program_.Bench().Plug(model);
    EXPECT_TRUE(WaitFor([&] { return ready.load(); }));
    QApplication::sendPostedEvents();
    return board;
  }
  simulator::Board& Plug(std::string_view model) { return Plug(simulator::ModelNamed(model)); }
  simulator::Board& PlugAndRun(std::string_view model) {
    simulator::Board& board = Plug(model);
    User().ClickBox("CH1");
    EXPECT_TRUE(WaitFor([&] { return board.Oscilloscope().blocks > 1; }));
    return board;
  }

  HalvardProgram program_;
  SbqMngCenter& hub_ = program_.Hub();
  QDockWidget& pane_ = program_.Pane("Properties Set");
  BoardSelector& selector_ = Find<BoardSelector>(pane_);
  DialogScript dialogs_;
};

TEST_F(SourcePaneTest, PlaceholderAppearsOnlyWithoutAnyBoard) {
  EXPECT_THAT(Entries(), ElementsAre(kDemo, kSerial, kNotConnected));
  Choose(selector_, kSerial);
  Choose(selector_, kNotConnected);
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("USB device not detected, make sure the correct connection!"));
  EXPECT_EQ(selector_.currentText(), kSerial);
  EXPECT_TRUE(User().Shows("Open Port"));

  simulator::BoardModel generator = simulator::ModelNamed("Ombe210B");
  generator.oscilloscope.reset();
  Plug(generator);
  EXPECT_THAT(Entries(), ElementsAre(kDemo, kSerial));
}

TEST_F(SourcePaneTest, RunningSourceIsNeitherLeftNorTakenOver) {
  User().ClickBox("CH2");
  const QString first = ToQString(Plug("Ombe210").DisplayName());
  Choose(selector_, first);
  EXPECT_EQ(selector_.currentText(), kDemo);
  EXPECT_FALSE(FindAction(pane_, " Pause ").isEnabled() || FindAction(pane_, " Auto ").isEnabled());

  User().ClickBox("CH2");
  Choose(selector_, first);
  User().ClickBox("CH1");
  Plug("Vask2");
  Choose(selector_, kDemo);
  EXPECT_EQ(selector_.currentText(), first);
  EXPECT_THAT(dialogs_.TakeMessages(),
              ElementsAre("Please close emulation mode! Tay again!", "Please close the usb device, then try again!"));
}

TEST_F(SourcePaneTest, BoardTakesOverAnIdleSourceAndItsLossReturnsToTheDemo) {
  auto& other = Plug("Vask2");
  auto& board = PlugAndRun("Ombe210");
  EXPECT_EQ(Source().GetDevDisplayName(), board.DisplayName());
  other.Unplug();
  ASSERT_TRUE(WaitFor([&] { return Entries().size() == 3; }));
  EXPECT_EQ(selector_.currentText(), ToQString(board.DisplayName()));

  board.Unplug();
  ASSERT_TRUE(Selects(kDemo));
  EXPECT_EQ(hub_.device_source(), nullptr);
  EXPECT_TRUE(User().Shows("wave"));
}

TEST_F(SourcePaneTest, ChangingTheSourceAgainAndAgainTakesNoMoreMemory) {
  const QString board = ToQString(Plug("Ombe210B").DisplayName());
  const auto change = [&](int times) {
    for (int i = 0; i < times; ++i) {
      Choose(selector_, std::array{QString(kDemo), QString(kSerial), board}[i % 3]);
      program_.Frame().grab();  // the pane is painted, as on the screen
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  };
  const auto heap_bytes = [] {
    malloc_trim(0);
    return mallinfo2().uordblks;
  };
  change(30);  // until all that is kept for good is there
  const std::size_t settled = heap_bytes();
  change(100);
  // What the heap holds wavers by some 100 kB; a change that kept what it shows would add megabytes.
  const std::size_t now = heap_bytes();
  EXPECT_LT(now, settled + 1'000'000) << "each change keeps " << (now - settled) / 100 << " bytes";
}

TEST_F(SourcePaneTest, FailedStartSaysSoAndUnticksTheBox) {
  auto& board = Plug("Ombe210");
  ASSERT_TRUE(WaitFor([&] { return !board.IsOpen(); }));
  board.SetHeld(true);
  User().ClickBox("CH1");
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre(kStartFailed));
  EXPECT_FALSE(User().IsTicked("CH1"));
}

TEST_F(SourcePaneTest, BoardThatAnotherFunctionUsesIsNotStarted) {
  struct : BoardListener {
    void OnDeviceReady() override {}
    void OnCommandSent(CommandCode) override {}
    bool OnResponse(std::span<std::uint8_t>) override { return true; }
    void OnBoardLost() override {}
  } recorder;
  Plug("Kelv2");
  BasicUsbDev& device = Source().device();
  device.Attach(recorder, BoardPart::kRecorder);
  EXPECT_TRUE(WaitFor([&] { return device.IdentifyWithCallback(recorder) == BasicUsbDev::Claim::kGranted; }));
  User().ClickBox("CH1");
  device.Detach(recorder);
  EXPECT_THAT(dialogs_.TakeMessages(),
              ElementsAre("The other funtion is to use the equipment, turn off the it first!", kStartFailed));
  EXPECT_FALSE(User().IsTicked("CH1"));
}

// After three lost blocks in a row the board's source ends the run itself. The boxes show that at once, and one click
// starts the channel again.
TEST(SourcePaneOfABoard, BoxesFollowARunThatTheBoardEndsAndOneClickStartsItAgain) {
  HalvardProgram program(std::make_shared<simulator::Bench>(simulator::Pace::kRealTime), kSoonLostBlocks);
  simulator::Board& board = program.Plug("Ombe210");
  const BasicSbqUsbWave& source = *program.Hub().device_source();
  program.SourceGrid().ClickBox("CH1");
  program.SourceGrid().ClickBox("CH2");
  ASSERT_TRUE(WaitFor([&] { return board.Oscilloscope().blocks > 1; }));

  DialogScript dialogs;
  board.ChangeFaults([](simulator::Faults& faults) { faults.lost_sample_blocks = 3; });
  ASSERT_TRUE(WaitFor([&] { return !source.IsChannelOn(1) && !source.IsChannelOn(2); }));
  EXPECT_TRUE(WaitFor([&] { return !program.SourceGrid().IsTicked("CH1") && !program.SourceGrid().IsTicked("CH2"); }));
  EXPECT_TRUE(WaitFor([&] { return dialogs.HasMessages(); }));
  EXPECT_THAT(dialogs.TakeMessages(),
              ElementsAre("The board sent no samples for too long, and its channels were turned off."));

  program.SourceGrid().ClickBox("CH1");
  EXPECT_TRUE(source.IsChannelOn(1));
  EXPECT_TRUE(program.SourceGrid().IsTicked("CH1"));
  EXPECT_FALSE(program.SourceGrid().IsTicked("CH2"));
  const int blocks = board.Oscilloscope().blocks;
  EXPECT_TRUE(WaitFor([&] { return board.Oscilloscope().blocks > blocks; }));

  // A stop that leaves the other channel running leaves that one's box ticked.
  std::atomic<int> stops = 0;
  const Subscription counted = program.Hub().panel().OnChannelsStopped([&] { ++stops; });
  program.SourceGrid().ClickBox("CH2");
  program.SourceGrid().ClickBox("CH2");
  ASSERT_TRUE(WaitFor([&] { return stops > 0; }));
  QApplication::processEvents();  // the box's own call was asked for before the count went up
  EXPECT_TRUE(program.SourceGrid().IsTicked("CH1"));
  EXPECT_FALSE(program.SourceGrid().IsTicked("CH2"));

  // Neither a click nor a lost board, which the list shows by going back to the demo, is the board's own end.
  board.Unplug();
  ASSERT_TRUE(WaitFor([&] { return program.Hub().device_source() == nullptr; }));
  QApplication::processEvents();
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
}

TEST_F(SourcePaneTest, RowsDependOnTheBoard) {
  Plug("Kelv2");
  EXPECT_THAT(User().Names(), ElementsAre("Channel Control", "Trigger", "Manual Ctrl", "Interpolation"));
  EXPECT_THAT(User().Names("CH1"), ElementsAre("CH1", "Probe", "Invert", "Smooth"));
  EXPECT_THAT(User().Names("Trigger"), ElementsAre("Trigger Mode", "Trigger Source", "Trigger Style", "Trigger Level",
                                                   "Trigger Front Percent(%)"));
  EXPECT_THAT(User().Options("Trigger Style"), ElementsAre("None", "Rise Edge", "Fall Edge", "Edge"));

  Plug("Ombe2062");
  EXPECT_THAT(User().Names("CH2"), ElementsAre("CH2", "Probe", "AC/DC", "Invert", "Smooth", "Calibration"));
  EXPECT_EQ(User().Options("Trigger Style").size(), 10);
  for (const char* group : {"CH2|Calibration", "Manual Ctrl", "Interpolation"}) {
    EXPECT_FALSE(User().Group(group).IsExpanded()) << group;
  }
}

TEST_F(SourcePaneTest, ChannelAndMathRowsTakeEffectAndComeBackWithTheirValues) {
  auto& board = Plug("Ombe210");
  User().ClickBox("CH2");
  User().Choose("CH2|Probe", "X10");
  User().Choose("CH2|AC/DC", "AC");
  User().ClickBox("CH2|Invert");
  User().ClickBox("CH2|Smooth");
  User().Type("CH2|Calibration|Bias(mV)", "1001");
  User().Type("CH2|Calibration|Amplitude", "1.25");
  EXPECT_EQ(Source().adjustment(2), (ChannelAdjustment{true, true, 10, 1.001, 1.25}));
  EXPECT_EQ(Source().adjustment(1), ChannelAdjustment{});
  EXPECT_EQ(hub_.views().GetProbe(WaveTrace::kCh2), 10);
  EXPECT_EQ(hub_.calculation().settings().smoothing_mask, 2U);
  EXPECT_TRUE(WaitFor([&] { return board.Oscilloscope().channels[1].ac_coupled; }));

  User().ClickBox("Math");
  User().Choose("Source A", "CH2");
  User().Choose("Source B", "CH1");
  User().Choose("Math|Probe", "X100");
  User().Choose("Math#2", "A / B");
  EXPECT_TRUE(hub_.views().IsMathOn());
  EXPECT_EQ(hub_.views().GetMathKey(), (SourceKey{SbqSourceKind::kQuotient, 2, 1}));

  User().ClickBox("CH2");
  Choose(selector_, kDemo);
  Choose(selector_, ToQString(board.DisplayName()));
  EXPECT_THAT((std::array{User().Text("CH2|Calibration|Bias(mV)"), User().Text("Math#2"), User().Text("Source A"),
                          User().Text("Source B"), User().Text("Math|Probe")}),
              ElementsAre("1001", "A / B", "CH2", "CH1", "X100"));
}

TEST_F(SourcePaneTest, TriggerRowsReachTheBoard) {
  auto& board = PlugAndRun("Ombe2062");
  User().Choose("Trigger Mode", "Normal");
  User().Choose("Trigger Source", "CH2");
  User().Type("Trigger Level", "250");
  User().Type("Trigger Front Percent(%)", "20");
  User().Type("Trigger Sensitivity(0-1.0)div", "1.7");
  EXPECT_EQ(User().Text("Trigger Sensitivity(0-1.0)div"), "1");
  EXPECT_EQ(Source().trigger().sensitivity_div, 1);
  EXPECT_EQ(Source().trigger().front_percent, 20U);
  EXPECT_EQ(hub_.views().GetTriggerLevel(), 0.25);
  EXPECT_TRUE(WaitFor([&] {
    const auto trigger = board.Oscilloscope().trigger;
    return trigger.mode == 1 && trigger.source == 4 && trigger.level_mv == 250;
  }));

  User().ClickBox("Force");
  EXPECT_FALSE(User().IsTicked("Force"));
  EXPECT_TRUE(WaitFor([&] {
    return std::ranges::count(board.Commands(), int(CommandCode::kForceTrigger), &simulator::Command::code) == 1;
  }));
}

// CH1 of an Ombe210B measures up to 20 V at its widest range, yet the row offers every level of 16-bit millivolts,
// and a new probe or bias leaves the level where the user put it.
TEST_F(SourcePaneTest, TriggerLevelRowOffersSixteenBitMillivolts) {
  Plug("Ombe210B");
  User().Type("Trigger Level", "-32769");
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("Value must be between -32768 and 32767"));
  User().Type("Trigger Level", "30000");
  EXPECT_THAT(dialogs_.TakeMessages(), IsEmpty());
  EXPECT_EQ(Source().trigger().level_volts, 30);
  EXPECT_EQ(hub_.views().GetTriggerLevel(), 30);

  User().Choose("CH1|Probe", "X10");
  User().Type("CH1|Calibration|Bias(mV)", "-3000");
  EXPECT_EQ(User().Text("Trigger Level"), "30000");
  EXPECT_EQ(Source().trigger().level_volts, 30);
  User().Type("Trigger Level", "-32768");
  EXPECT_EQ(Source().trigger().level_volts, -32.768);
}

TEST_F(SourcePaneTest, PulseRowsFollowTheStyleAndWronglyOrderedWidthsStayUnsent) {
  Plug("Ombe2062");
  const auto pulse_rows = [&] { return User().Names("Trigger").filter("Pulse"); };
  EXPECT_THAT(pulse_rows(), IsEmpty());
  User().Choose("Trigger Style", "Negative Pulse(>)");
  EXPECT_THAT(pulse_rows(), ElementsAre("Pulse Up(ns)"));
  User().Choose("Trigger Style", "Positive Pulse(<)");
  EXPECT_THAT(pulse_rows(), ElementsAre("Pulse Down(ns)"));
  User().Choose("Trigger Style", "Positive Pulse(<>)");

  User().Type("Pulse Down(ns)", "3000");
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("Pulse Up must larger than Pulse Down!"));
  EXPECT_EQ(Source().trigger().pulse_width_down_ns, 500U);
  User().Type("Pulse Up(ns)", "3000");
  EXPECT_EQ(Source().trigger().pulse_width_down_ns, 3000U);
  EXPECT_EQ(Source().trigger().pulse_width_up_ns, 3000U);
}

TEST_F(SourcePaneTest, RowsAndButtonsFollowTheSource) {
  auto& board = PlugAndRun("Ombe210");
  Source().SetTriggerLevel(-0.0125);
  hub_.notices().source_settings_changed.Notify();
  EXPECT_TRUE(WaitFor([&] { return User().Text("Trigger Level") == "-12"; }));

  const QAction& pause = FindAction(pane_, " Pause ");
  User().Choose("Trigger Mode", "Single");
  EXPECT_TRUE(WaitFor([&] { return pause.isChecked(); }));
  User().Choose("Trigger Mode", "Normal");
  Source().SetPaused(true);
  Trigger(pane_, " Pause ");
  EXPECT_FALSE(Source().IsPaused() || pause.isChecked());

  board.SetInput(1, {.amplitude_volts = 0.5, .offset_volts = 1});
  Trigger(pane_, " Auto ");
  EXPECT_TRUE(
      WaitFor([&] { return User().Text("Trigger Mode") == "Auto" && User().Text("Trigger Level").toInt() > 500; }));
}

TEST_F(SourcePaneTest, FixedRateIsExactAlthoughItsTextIsNot) {
  simulator::BoardModel model = simulator::ModelNamed("Ombe210");
  model.oscilloscope->rates_hz = {1000, 62'500, 12'500'000};
  auto& board = Plug(model);
  User().ClickBox("Fixed Sample");
  User().Choose("Sample", "62K");
  User().ClickBox("CH1");
  EXPECT_TRUE(WaitFor([&] { return board.Oscilloscope().rate_hz == 62'500; }));
}

TEST_F(SourcePaneTest, InterpolationIsSwitchedOnAndCanBeSetUp) {
  Plug("Ombe210");
  EXPECT_TRUE(hub_.calculation().settings().interpolation.enabled);
  User().ClickBox("Auto Interpolation");
  User().Choose("Interpolation Algorithm", "Sin");
  User().Type("Interpolation Frequency", "12345");
  EXPECT_FALSE(hub_.calculation().settings().interpolation.enabled);
  EXPECT_EQ(hub_.calculation().settings().interpolation.mode, InterpolationMode::kSin);
  EXPECT_EQ(Source().interpolation_frequency(), 12'345U);
}

}  // namespace
}  // namespace korvane::halvard
