#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <atomic>

#include "Lumet/views/trigger_group.h"
#include "panes/controls/unit_digit_edit.h"
#include "platform/paths.h"
#include "scope/panel/scope_panel.h"
#include "scope/passfail/pass_fail_info.h"
#include "scopeui/pass_fail_dialog.h"
#include "tests/Lumet/program.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/temp_folder.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::lumet {
namespace {

using namespace test;

class Oscilloscope : public testing::Test {
 protected:
  simulator::Board& StartBoard() {
    simulator::Board& board = program_.Plug("Ombe210B");
    Click(Scope().channel_button(1));
    EXPECT_TRUE(WaitFor([&] { return Store().GetTrackLength("CH1") > 0; }));
    return board;
  }
  COscDispView& Scope() { return program_.Scope(); }
  const WaveMng& Store() { return *Scope().dso_plot().wave_mng(); }

  LumetProgram program_;
};

TEST_F(Oscilloscope, PausesByButtonAndSpaceBarAndReadsRunAfterASingleShot) {
  StartBoard();
  QPushButton& pause = Scope().pause_button();
  Click(pause);
  EXPECT_EQ(pause.text(), "Run");
  EXPECT_TRUE(program_.Hub().panel().IsPaused());
  QTest::keyClick(program_.Frame().windowHandle(), Qt::Key_Space);
  EXPECT_TRUE(WaitFor([&] { return pause.text() == "Pause"; }));
  EXPECT_FALSE(program_.Hub().panel().IsPaused());

  Choose(Scope().trigger().mode(), "Single");
  EXPECT_TRUE(WaitFor([&] { return pause.text() == "Run"; })) << "the single shot is done";
  Trigger(program_.Frame(), "trigger_mode_0");
  EXPECT_FALSE(program_.Hub().panel().IsPaused()) << "leaving Single runs the board again";
  EXPECT_EQ(pause.text(), "Pause") << "at once, not when the next frame comes";
}

TEST_F(Oscilloscope, AutoFitsTheScalesAndTheKnobsFollow) {
  program_.Plug("Ombe210B");
  Click(Scope().channel_button(1));
  Click(Scope().channel_button(2));
  // An automatic set-up starts only on a board that runs.
  ASSERT_TRUE(WaitFor([&] { return Store().GetTrackLength("CH2") > 0; }));
  const int first_time = Scope().time_knob().value();
  Choose(Scope().trigger().mode(), "Normal");
  Click(FindButton(Scope(), "Auto"));
  ASSERT_TRUE(WaitFor([&] { return Scope().time_knob().value() != first_time; }));
  EXPECT_EQ(kTimePerDivTable[Scope().time_knob().value()], Scope().dso_plot().time_axis().GetPerDivision());
  for (int channel = 1; channel <= 2; ++channel) {
    const std::string trace = channel == 1 ? "CH1" : "CH2";
    const SimpleDsoPlot& plot = Scope().dso_plot();
    // The zero line at 0.6 of the height: 1 division above the middle. Each channel's fit comes with that channel's
    // result, which may reach the view a refresh after the time axis's; before it CH2's zero line lies below the
    // middle.
    EXPECT_TRUE(WaitFor([&] {
      return Scope().channel_knob(channel).Value() == plot.GetTraceScale(trace) &&
             std::abs(plot.GetTracePosition(trace) - plot.GetTraceScale(trace)) < 1e-9;
    })) << trace
        << " at " << plot.GetTracePosition(trace) << " with " << plot.GetTraceScale(trace) << " a division";
  }
  EXPECT_EQ(Scope().trigger().mode().currentText(), "Auto") << "the list follows the mode that the set-up chose";
}

TEST_F(Oscilloscope, ShowsItsOwnPointersOverThePositionBarsWindowAndWhileItOrTheTracesAreDragged) {
  StartBoard();
  Click(Scope().pause_button());
  SimpleDsoPlot& plot = Scope().dso_plot();
  ASSERT_TRUE(WaitFor([&] {
    plot.repaint();
    return !plot.BarWindowRect().isEmpty();
  }));
  const QPoint window = plot.BarWindowRect().center();
  const QPoint area = InArea(plot, plot.area().rect.width() / 3, plot.area().rect.height() / 3);
  for (const QPoint from : {window, area}) {
    MoveMouse(plot, from, Qt::NoButton);
    EXPECT_EQ(ShowsPointer(plot, ":/Lumet/pointers/open_hand.svg"), from == window);
    QTest::mousePress(&plot, Qt::LeftButton, {}, from);
    MoveMouse(plot, from + QPoint(2, 2));
    EXPECT_TRUE(ShowsPointer(plot, ":/Lumet/pointers/closed_hand.svg"));
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, from + QPoint(2, 2));
  }
  EXPECT_EQ(plot.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Oscilloscope, AProbeScalesTheKnobAndTheTrace) {
  StartBoard();
  QComboBox& probe = Find<QComboBox>(Scope(), "probe1");
  Choose(probe, "X10");
  EXPECT_EQ(Scope().channel_knob(1).m_nScale, 10);
  EXPECT_DOUBLE_EQ(Scope().dso_plot().GetTraceScale("CH1"), 20);
  EXPECT_EQ(program_.Hub().panel().adjustment(1).probe_factor, 10);
}

TEST_F(Oscilloscope, TypedLevelDigitsGoInAtTheCaretAndFramesDoNotOverwriteThemMeanwhile) {
  StartBoard();
  CComboxOwnDrawEdit& level = Scope().trigger().level();
  const ScopePanel& panel = program_.Hub().panel();
  const auto frames_pass = [&] {
    const int counter = Scope().model().GetReadouts().frame_counter;
    return WaitFor([&] { return Scope().model().GetReadouts().frame_counter > counter + 2; });
  };
  const auto click_digit = [&](int index) {
    QTest::mouseClick(&level, Qt::LeftButton, {}, level.CharacterRect(index).center() + QPoint(1, 0));
  };
  ASSERT_EQ(level.Text(), "000 000");

  click_digit(6);
  for (const Qt::Key key : {Qt::Key_5, Qt::Key_0, Qt::Key_0}) {
    QTest::keyClick(&level, key);
    ASSERT_TRUE(frames_pass());
  }
  EXPECT_EQ(level.Text(), "000 500");
  EXPECT_DOUBLE_EQ(panel.trigger().level_volts, 0.5);

  click_digit(2);
  QTest::keyClick(&level, Qt::Key_1);
  EXPECT_DOUBLE_EQ(panel.trigger().level_volts, 1.5);
  ASSERT_TRUE(frames_pass());
  EXPECT_EQ(level.Text(), "001 500") << "the board's 1.5 V would read 001.500 V, under the user's caret";
  EXPECT_EQ(level.UnitText(), "mV");
  EXPECT_DOUBLE_EQ(Scope().dso_plot().GetTriggerLevel(), 1.5) << "the pointer stands at a typed level too";

  Scope().pause_button().setFocus();
  EXPECT_TRUE(WaitFor([&] { return level.UnitText() == "V"; })) << "done typing, the board's level shows";
}

TEST_F(Oscilloscope, AFailedTestPausesTheBoardAndAStartedOneRunsItAgain) {
  simulator::Board& board = StartBoard();
  const std::uint64_t first_rate = Store().GetTrackSampleRate("CH1");
  Wheel(Scope().time_knob(), Scope().time_knob().rect().center(), 8);  // two periods and a half
  ASSERT_TRUE(WaitFor([&] { return Store().GetTrackSampleRate("CH1") < first_rate; }));
  SbqPassFailInfo& test = Scope().model().pass_fail();
  test.SetSettings({.output = PassFailOutput::kFail, .stop_when_output = true, .tolerances = {0.5, 0.2}});
  test.ShowMask(true);
  ASSERT_TRUE(Scope().dso_plot().CreateMask());
  Scope().dso_plot().resize(Scope().dso_plot().size() - QSize(40, 40));
  EXPECT_FALSE(test.GetMaskPoints().empty()) << "the mask follows the resize";
  test.Start();
  ASSERT_TRUE(WaitFor([&] { return test.GetCounts().pass >= 2; })) << test.GetCounts().fail;
  board.SetInput(1, {.frequency_hz = 1000, .amplitude_volts = 4});
  ASSERT_TRUE(WaitFor([&] { return program_.Hub().panel().IsPaused(); }));
  EXPECT_EQ(test.GetCounts().fail, 1);

  board.SetInput(1, {.frequency_hz = 1000, .amplitude_volts = 1});
  Trigger(program_.Frame(), "pass_fail");
  auto& dialog = Find<CPassFailDlg>(program_.Frame());
  Click(dialog, "Start");
  EXPECT_TRUE(WaitFor([&] { return !program_.Hub().panel().IsPaused(); }));
}

TEST_F(Oscilloscope, SavesAPictureOrATableWhateverTheCaseOfItsNameAndResumesOnlyWhatItPaused) {
  StartBoard();
  TempFolder folder;
  DialogScript dialogs;
  struct Case {
    const char* name;
    const char* filter;
    std::string start;
  };
  for (const Case& c : {Case{"x.BMP", "", "BM"}, {"y.csv", "csv", ""}, {"z.png", "", "\x89PNG"}}) {
    dialogs.ChooseFile(folder / c.name, c.filter);
    Trigger(program_.Frame(), "save");
    ASSERT_TRUE(std::filesystem::exists(folder / c.name)) << c.name;
    EXPECT_EQ(Contents(folder / c.name).substr(0, c.start.size()), c.start) << c.name;
    EXPECT_FALSE(program_.Hub().panel().IsPaused()) << "what Save paused goes on";
  }
  Click(Scope().pause_button());
  dialogs.ChooseFile(folder / "w.bmp");
  Trigger(program_.Frame(), "save");
  EXPECT_TRUE(program_.Hub().panel().IsPaused()) << "a board that the user paused stays so";
  EXPECT_THAT(dialogs.TakeMessages(), testing::IsEmpty());
}

}  // namespace
}  // namespace korvane::lumet

namespace korvane::lumet {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

// After three lost blocks in a row the board's source ends the run itself: a button left pressed would read as running.
TEST(OscilloscopeRun, ChannelButtonsFollowARunThatTheBoardEndsAndOneClickStartsItAgain) {
  LumetProgram program(std::make_shared<simulator::Bench>(simulator::Pace::kRealTime), kSoonLostBlocks);
  simulator::Board& board = program.Plug("Ombe210B");
  const ScopePanel& panel = program.Hub().panel();
  QPushButton& first = program.Scope().channel_button(1);
  QPushButton& second = program.Scope().channel_button(2);
  Click(first);
  Click(second);
  ASSERT_TRUE(WaitFor([&] { return board.Oscilloscope().blocks > 1; }));

  DialogScript dialogs;
  board.ChangeFaults([](simulator::Faults& faults) { faults.lost_sample_blocks = 3; });
  ASSERT_TRUE(WaitFor([&] { return !panel.IsChannelOn(1) && !panel.IsChannelOn(2); }));
  EXPECT_TRUE(WaitFor([&] { return !first.isChecked() && !second.isChecked(); }));
  EXPECT_TRUE(WaitFor([&] { return dialogs.HasMessages(); }));
  EXPECT_THAT(dialogs.TakeMessages(),
              ElementsAre("The board sent no samples for too long, and its channels were turned off."));

  Click(first);
  EXPECT_TRUE(panel.IsChannelOn(1) && first.isChecked());
  EXPECT_FALSE(panel.IsChannelOn(2) || second.isChecked());
  // The board was let go: until it runs again, a channel that goes off has nothing to stop.
  const int blocks = board.Oscilloscope().blocks;
  ASSERT_TRUE(WaitFor([&] { return board.Oscilloscope().blocks > blocks; }));

  // A stop that leaves the other channel running leaves that one's button pressed.
  std::atomic<int> stops = 0;
  const Subscription counted = program.Hub().panel().OnChannelsStopped([&] { ++stops; });
  Click(second);
  Click(second);
  ASSERT_TRUE(WaitFor([&] { return stops > 0; }));
  QApplication::processEvents();  // the buttons' own call was asked for before the count went up
  EXPECT_TRUE(panel.IsChannelOn(1) && first.isChecked());
  EXPECT_FALSE(panel.IsChannelOn(2) || second.isChecked());

  // Neither a click nor a lost board is the board's own end.
  board.Unplug();
  ASSERT_TRUE(WaitFor([&] { return !panel.HasBoard(); }));
  QApplication::processEvents();
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
}

TEST(MorePanels, SetTheChannelAndTheTimeBaseAndTheUsersInterpolationSurvivesAnotherBoard) {
  LumetProgram program;
  COscDispView& scope = program.Scope();
  EXPECT_FALSE(scope.channel_more(1).isEnabled()) << "no board yet";
  simulator::Board& board = program.Plug("Ombe205X");
  ASSERT_TRUE(WaitFor([&] { return scope.channel_more(1).isEnabled(); }));
  ScopePanel& panel = program.Hub().panel();
  panel.SetBias(1, 0.167 - 1e-12);  // a hair under 167 mV, as arithmetic leaves it

  scope.channel_more(1).ShowPopup();
  auto& channel = static_cast<CMoreDlg&>(*scope.channel_more(1).popup());
  EXPECT_TRUE(channel.isVisible());
  EXPECT_EQ(channel.bias().value(), 167) << "rounded to whole millivolts, not cut";
  const QPoint below = scope.channel_more(1).mapToGlobal(scope.channel_more(1).rect().bottomLeft());
  EXPECT_LE((channel.geometry().topLeft() - below).manhattanLength(), 4) << "just below its button";
  Click(channel.invert());
  EXPECT_TRUE(panel.adjustment(1).invert);
  channel.bias().setValue(-250);
  EXPECT_DOUBLE_EQ(panel.adjustment(1).bias, -0.25);
  channel.offset().setValue(1500);
  EXPECT_NEAR(scope.dso_plot().GetTracePosition("CH1"), 1.5, 1e-9);
  EXPECT_EQ(channel.ac().isEnabled(), panel.HasCoupling());
  channel.close();

  scope.time_more().ShowPopup();
  auto& time = static_cast<CMoreTimeDlg&>(*scope.time_more().popup());
  Click(time.fixed());
  EXPECT_TRUE(panel.IsRateFixed());
  ASSERT_GT(time.rates().count(), 1);
  Choose(time.rates(), time.rates().itemText(1));
  EXPECT_EQ(panel.manual_rate(), panel.GetRateTable()[1]) << "the rate itself, not what its text says";
  ASSERT_TRUE(time.interpolation().isChecked());
  Click(time.interpolation());
  EXPECT_FALSE(panel.interpolation().enabled);
  time.close();

  board.Unplug();
  ASSERT_TRUE(WaitFor([&] { return !scope.channel_more(1).isEnabled(); }));
  program.Plug("Ombe210B");
  EXPECT_FALSE(program.Hub().panel().interpolation().enabled) << "the user switched it off";
}

}  // namespace
}  // namespace korvane::lumet
