#include <gmock/gmock.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "Lumet/views/spectrum_channel_group.h"
#include "Lumet/views/trigger_group.h"
#include "panes/controls/unit_digit_edit.h"
#include "tests/Lumet/program.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::lumet {
namespace {

using namespace test;

const WaveMng& ScopeStore(LumetProgram& program) { return *program.Scope().dso_plot().wave_mng(); }

bool ShowsCh1(LumetProgram& program) { return ScopeStore(program).GetTrackLength("CH1") > 0; }

void TurnWheel(QWidget& knob, int notches) { Wheel(knob, knob.rect().center(), notches); }

TEST(MainFrame, FirstStartOpensTheThreeTabsAndLaterOnesRestoreThem) {
  {
    LumetProgram program;
    const std::vector<QWidget*> views = program.Frame().Views();
    ASSERT_EQ(views.size(), 3U);
    EXPECT_EQ(views[0]->windowTitle(), "Oscilloscope");
    EXPECT_EQ(views[1]->windowTitle(), "Spectrum Analyzer");
    EXPECT_EQ(views[2]->windowTitle(), "Lissajous");
    EXPECT_EQ(program.Frame().ActiveView(), views[0]);
    EXPECT_EQ(program.BoardStatus(), "Not Connected");
    program.Frame().ActivateView(views[2]);
  }
  LumetProgram program;
  ASSERT_EQ(program.Frame().Views().size(), 3U);
  EXPECT_EQ(program.Frame().ActiveView()->windowTitle(), "Lissajous");
}

TEST(MainFrame, ABoardBindsAndOneClickShowsItsSineTriggeredAtTimeZero) {
  LumetProgram program;
  COscDispView& scope = program.Scope();
  EXPECT_FALSE(scope.channel_button(1).isEnabled()) << "no board yet";
  EXPECT_FALSE(scope.pause_button().isEnabled());
  EXPECT_FALSE(FindButton(scope, "Auto").isEnabled());
  program.Plug("Ombe210B");
  ASSERT_TRUE(WaitFor([&] { return scope.channel_button(1).isEnabled(); }));
  EXPECT_TRUE(scope.pause_button().isEnabled());
  EXPECT_THAT(program.BoardStatus().toStdString(),
              testing::AllOf(testing::StartsWith("Ombe210B("), testing::EndsWith(")Connected")));
  const TriggerGroup& trigger = scope.trigger();
  EXPECT_LT(trigger.source().y(), trigger.style().y());
  EXPECT_LT(trigger.style().y(), trigger.level().y()) << "the level row goes over the pulse rows";

  Click(scope.channel_button(1));
  ASSERT_TRUE(WaitFor([&] { return ShowsCh1(program); }));
  EXPECT_TRUE(scope.channel_button(1).isChecked());
  const auto range = ScopeStore(program).GetTrackXRange("CH1");
  ASSERT_TRUE(range);
  EXPECT_LT(range->start, 0);
  EXPECT_GT(range->end, 0) << "the trigger point is at time 0, inside the frame";
  EXPECT_TRUE(WaitFor([&] { return scope.dso_plot().GetStatusText() == "Run"; }));
}

TEST(MainFrame, KnobsRescaleTheTracesAndTheBoardFollowsTheTimeBase) {
  LumetProgram program;
  program.Plug("Ombe210B");
  COscDispView& scope = program.Scope();
  Click(scope.channel_button(1));
  ASSERT_TRUE(WaitFor([&] { return ShowsCh1(program); }));
  const std::uint64_t first_rate = ScopeStore(program).GetTrackSampleRate("CH1");

  TurnWheel(scope.time_knob(), 8);
  EXPECT_EQ(scope.dso_plot().time_axis().GetPerDivision(), kTimePerDivTable[6 + 8]);
  EXPECT_TRUE(WaitFor([&] {
    const std::uint64_t rate = ScopeStore(program).GetTrackSampleRate("CH1");
    return rate != 0 && rate < first_rate;
  })) << "a slower time base asks the board for a slower rate";

  CKnobAxisControl& volts = scope.channel_knob(1);
  volts.setFocus();
  QTest::keyClick(&volts, Qt::Key_Left);
  EXPECT_EQ(volts.value(), 6);
  EXPECT_DOUBLE_EQ(scope.dso_plot().GetTraceScale("CH1"), 1.0);
  EXPECT_NEAR(scope.dso_plot().GetTracePosition("CH1"), 1.0, 1e-9) << "the zero line keeps its row: a division up";
}

TEST(MainFrame, UnpluggingTheBoardLeavesTheControlsDisabledAndAnotherBoardIsTaken) {
  LumetProgram program;
  simulator::Board& board = program.Plug("Ombe210B");
  COscDispView& scope = program.Scope();
  Click(scope.channel_button(1));
  ASSERT_TRUE(WaitFor([&] { return ShowsCh1(program); }));
  board.Unplug();
  ASSERT_TRUE(WaitFor([&] { return !scope.channel_button(1).isEnabled(); }));
  EXPECT_FALSE(scope.channel_button(1).isChecked());
  EXPECT_EQ(scope.trigger().mode().count(), 0);

  program.Plug("Ombe205X");
  ASSERT_TRUE(WaitFor([&] { return scope.channel_button(1).isEnabled(); }));
  EXPECT_GT(scope.trigger().mode().count(), 0);
}

TEST(MainFrame, ControlPanelAndFullScreenHideTheColumnsOfAllViews) {
  LumetProgram program;
  const auto columns_shown = [&] {
    int shown = 0;
    for (CBasicDispView* view : program.Frame().Views<CBasicDispView>()) {
      shown += view->findChild<CKnobControl*>()->isVisibleTo(view) ? 1 : 0;
    }
    return shown;
  };
  ASSERT_EQ(columns_shown(), 3);
  Trigger(program.Frame(), "Control Panel");
  EXPECT_EQ(columns_shown(), 0);
  Trigger(program.Frame(), "Control Panel");
  EXPECT_EQ(columns_shown(), 3);
  Trigger(program.Frame(), "Full Screen");
  EXPECT_EQ(columns_shown(), 0);
  Trigger(program.Frame(), "Full Screen");
  EXPECT_EQ(columns_shown(), 3);
}

TEST(MainFrame, KnobPositionsAndOffsetsSurviveARestart) {
  {
    LumetProgram program;
    COscDispView& scope = program.Scope();
    TurnWheel(scope.channel_knob(2), -2);
    scope.dso_plot().SetTracePosition("CH2", 0.5);
    TurnWheel(scope.time_knob(), 3);
    TurnWheel(program.Lissajous().x_knob(), 1);
    program.Frame().ActivateView(&program.Spectrum());
    Trigger(program.Frame(), "fft1_length_9");
    TurnWheel(program.Spectrum().channel(FftTrace::kFft2).knob(), 3);
  }
  LumetProgram program;
  COscDispView& scope = program.Scope();
  EXPECT_EQ(scope.channel_knob(2).value(), 5);
  EXPECT_DOUBLE_EQ(scope.dso_plot().GetTraceScale("CH2"), 0.5);
  EXPECT_NEAR(scope.dso_plot().GetTracePosition("CH2"), 0.5, 1e-9);
  EXPECT_EQ(scope.time_knob().value(), 9);
  EXPECT_EQ(program.Lissajous().x_knob().value(), 8);
  EXPECT_EQ(program.Spectrum().channel(FftTrace::kFft1).length().currentText(), "4096");
  EXPECT_EQ(program.Spectrum().channel(FftTrace::kFft2).per_division().currentIndex(), 9);
}

}  // namespace
}  // namespace korvane::lumet
