#include <gmock/gmock.h>

#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>

#include "Halvard/app/commands.h"
#include "Halvard/views/spectrum_view.h"
#include "Halvard/views/waveform_view.h"
#include "boardui/board_selector.h"
#include "panes/qt_text.h"
#include "panes/voltage_pane.h"
#include "scopeui/play_dialog.h"
#include "tests/Halvard/program.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/temp_folder.h"

namespace korvane::halvard {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;

QString HistoryText(HalvardProgram& program) { return Find<QLabel>(program.Frame(), "history_position").text(); }

void RunFastDemo(HalvardProgram& program) {
  program.SourceGrid().Type("Refresh rate(ms)", "2");
  program.SourceGrid().ClickBox("CH1");
}

bool ShowsTrace(HalvardProgram& program) {
  const WaveMng& store = *program.Frame().Views<CSbqBoxingView>().at(0)->plot().wave_mng();
  return store.GetTrackLength("CH1") > 0;
}

/// As the keyboard does it: through the window, where shortcuts are matched.
void PressSpace(QWidget& window) { QTest::keyClick(window.windowHandle(), Qt::Key_Space); }

TEST(MainFrame, FirstStartTilesSpectrumAndWaveAndLaterOnesRestoreTheWindows) {
  {
    HalvardProgram program;
    CMainFrame& frame = program.Frame();
    const std::vector<QWidget*> views = frame.Views();
    ASSERT_EQ(views.size(), 2U);
    EXPECT_EQ(views[0]->windowTitle(), "Spectrum");
    EXPECT_EQ(frame.windowTitle(), "Wave - Oscilloscope/Spectrum Analyzer(Professional)");
    EXPECT_FALSE(views[0]->parentWidget()->geometry().intersects(views[1]->parentWidget()->geometry()));
    EXPECT_FALSE(Find<QDockWidget>(frame, "Properties Set").visibleRegion().isEmpty());

    views[1]->parentWidget()->close();
    Trigger(frame, "Lissajous View");
    frame.ActivateView(views[0]);
    Trigger(frame, "Filter");
  }
  HalvardProgram program;
  ASSERT_EQ(program.Frame().Views().size(), 2U);
  EXPECT_TRUE(program.Frame().Views<CSbqBoxingView>().empty());
  EXPECT_EQ(program.Frame().ActiveView()->windowTitle(), "Spectrum");
  EXPECT_TRUE(Find<QDockWidget>(program.Frame(), "Filter").isHidden());
  EXPECT_TRUE(program.AnalysisGrid().Shows("Window Feature View")) << "a restored window is announced to the pane";
}

TEST(MainFrame, PanesThatASmallWindowLeftNarrowTakeBackTheWidthOfTheirTabs) {
  const auto tabs_are_whole = [](const QMainWindow& frame) {
    const QList<QTabBar*> bars = frame.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly);
    return std::ranges::count_if(bars, [](const QTabBar* bar) {
             return bar->isVisible() && bar->width() >= bar->sizeHint().width();
           }) == 1;
  };
  {
    HalvardProgram program;
    ASSERT_TRUE(WaitFor([&] { return tabs_are_whole(program.Frame()); }));
    program.Frame().resize(450, 500);
    ASSERT_TRUE(WaitFor([&] { return !tabs_are_whole(program.Frame()); })) << "no room for them";
  }
  HalvardProgram program;
  program.Frame().resize(1300, 700);
  EXPECT_TRUE(WaitFor([&] { return tabs_are_whole(program.Frame()); }));
}

TEST(MainFrame, EveryCommandIsReachableAndExplained) {
  HalvardProgram program;
  for (const CommandInfo& info : CommandTable()) {
    const QAction& action = *program.Frame().Action(info.id);
    EXPECT_FALSE(action.associatedObjects().isEmpty() || action.statusTip().isEmpty()) << info.id;
  }
  const QList<QToolBar*> bars = program.Frame().findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(bars.size(), 7);
  for (const char* toggle : {"standard_bar", "assist_bar", "capture_bar", "layout_bar", "meter_bar", "generator_bar"}) {
    Trigger(program.Frame(), toggle);
  }
  EXPECT_EQ(std::ranges::count_if(bars, &QWidget::isVisible), 1) << "only the history's has no toggle";
}

TEST(MainFrame, StatusNamesTheBoardOfTheSourceOrElseOfTheLastNotice) {
  HalvardProgram program;
  const auto says = [&](const QString& text) { return WaitFor([&] { return program.BoardStatus() == text; }); };
  const auto connected = [](const simulator::Board& board) { return ToQString(board.DisplayName()) + "Connected"; };
  EXPECT_EQ(program.BoardStatus(), "Not Connected");

  simulator::Board& busy = program.Bench().Add(simulator::ModelNamed("Ombe210B"));
  busy.SetHeld(true);
  busy.Plug();
  EXPECT_TRUE(says("Other Software Using Device"));
  const simulator::Board& ignored = program.Bench().Plug("Pard-R");
  simulator::BoardModel generator_only = simulator::ModelNamed("Ombe210B");
  generator_only.oscilloscope.reset();
  program.Bench().Plug(generator_only);
  EXPECT_TRUE(says("Not Connected"));
  EXPECT_TRUE(ignored.Packets().empty());

  busy.SetHeld(false);
  EXPECT_TRUE(says(connected(busy)));
  EXPECT_TRUE(WaitFor([&] { return !busy.IsOpen(); })) << "an idle board is free for other programs";

  // The newest board takes over the idle source; the user goes back to the first.
  simulator::Board& newest = program.Bench().Plug("Ombe2062");
  EXPECT_TRUE(says(connected(newest)));
  auto& selector = Find<BoardSelector>(program.Pane("Properties Set"));
  Choose(selector, ToQString(busy.DisplayName()));
  EXPECT_TRUE(says(connected(busy)));

  newest.Unplug();
  ASSERT_TRUE(WaitFor([&] { return !program.Hub().devices().FindDeviceByName(newest.DisplayName()); }));
  QApplication::sendPostedEvents();
  EXPECT_EQ(program.BoardStatus(), connected(busy)) << "the source's board is still there";

  busy.Unplug();
  EXPECT_TRUE(says("Not Connected"));
  EXPECT_EQ(program.Hub().device_source(), nullptr);
  EXPECT_TRUE(says(connected(program.Bench().Plug("Vask2"))));
  Choose(selector, "Emulation Mode");
  EXPECT_TRUE(says("Not Connected")) << "the demo uses no board";
}

TEST(MainFrame, SpacePausesTheBoardExceptInATextFieldOrOnACheckBox) {
  HalvardProgram program;
  CMainFrame& frame = program.Frame();
  const simulator::Board& board = program.Plug("Ombe210B");
  program.SourceGrid().ClickBox("CH1");
  ASSERT_TRUE(WaitFor([&] { return ShowsTrace(program); }));

  PressSpace(frame);
  EXPECT_FALSE(program.SourceGrid().IsTicked("CH1"));
  PressSpace(frame);
  ASSERT_TRUE(WaitFor([&] { return program.Hub().IsLive() && board.Oscilloscope().blocks > 0; }));

  QLineEdit field(&frame);
  field.show();
  field.setFocus();
  PressSpace(frame);
  EXPECT_EQ(field.text(), " ");
  EXPECT_TRUE(program.Hub().IsLive());

  frame.Views<CSbqBoxingView>().at(0)->plot().setFocus();
  PressSpace(frame);
  EXPECT_TRUE(WaitFor([&] { return FindAction(frame, "Top").isEnabled(); }));
  EXPECT_TRUE(program.Hub().IsBoardOn());
  PressSpace(frame);
  EXPECT_TRUE(program.Hub().IsLive());

  // A grid that went behind another pane's tab keeps the focus, but it cannot be seen and must not take the key.
  GridUser grid = program.SourceGrid();
  grid.ClickBox("CH1");
  grid.ClickBox("CH1");
  ASSERT_TRUE(WaitFor([&] { return program.Hub().IsLive(); }));
  program.Pane("Data Record");
  PressSpace(frame);
  EXPECT_TRUE(program.Hub().IsBoardOn());
  EXPECT_FALSE(program.Hub().IsLive());
}

TEST(MainFrame, HistoryStepsThroughTheKeptFramesOnceTheSourceStops) {
  HalvardProgram program;
  CMainFrame& frame = program.Frame();
  EXPECT_EQ(HistoryText(program), "  0/0  ");
  RunFastDemo(program);
  ASSERT_TRUE(WaitFor([&] { return HistoryText(program) == "32/32"; }));
  EXPECT_FALSE(FindAction(frame, "Top").isEnabled() || FindAction(frame, "Play Back").isEnabled());

  program.SourceGrid().ClickBox("CH1");
  ASSERT_TRUE(WaitFor([&] { return !ShowsTrace(program); }));
  for (const auto& [step, shown] : {std::pair{"Top", "1/32"}, {"Next", "2/32"}, {"Last", "32/32"}, {"On", "31/32"}}) {
    Trigger(frame, step);
    EXPECT_TRUE(WaitFor([&] { return HistoryText(program) == shown && ShowsTrace(program); })) << step;
  }

  // The kept frames outlast the windows: a new one steps through them.
  for (QWidget* view : frame.Views()) view->parentWidget()->close();
  EXPECT_EQ(HistoryText(program), "31/32");
  Trigger(frame, "Wave View");
  Trigger(frame, "Top");
  EXPECT_TRUE(WaitFor([&] { return HistoryText(program) == "1/32" && ShowsTrace(program); }));

  frame.close();
  EXPECT_EQ(HistoryText(program), "  0/0  ");
}

TEST(MainFrame, CapturesTheChosenNumberOfFilesAndPlaysThemBack) {
  {
    HalvardProgram program;
    Choose(Find<QComboBox>(program.Frame(), "capture_count"), "5");
    EXPECT_TRUE(FindAction(program.Frame(), "5").isChecked());
    Trigger(program.Frame(), "10");
  }
  HalvardProgram program;
  CMainFrame& frame = program.Frame();
  EXPECT_EQ(Find<QComboBox>(frame, "capture_count").currentText(), "10");
  Click(frame, "Capture");
  EXPECT_TRUE(FindAction(frame, "capture").isChecked());
  RunFastDemo(program);
  ASSERT_TRUE(WaitFor([&] { return !FindAction(frame, "capture").isChecked(); }));
  program.SourceGrid().ClickBox("CH1");
  ASSERT_TRUE(WaitFor([&] { return !ShowsTrace(program); }));

  const auto files = ListDirectory(DefaultAppDirectory() / "Oscilloscope");
  ASSERT_EQ(files.size(), 10U);
  EXPECT_THAT(files[0].path().filename().string(), MatchesRegex(R"([0-9]+-[0-9]+\+[0-9]+-[0-9]+-[0-9]+\+01\.osc)"));

  DialogScript dialogs;
  Trigger(frame, "Play Back");
  auto& player = Find<COscPlayDialog>(frame);
  dialogs.ChooseFile(files[0]);
  Click(player, "Load");
  EXPECT_EQ(Find<QTableWidget>(player).rowCount(), 10);
  Click(player, "Next Frame");
  EXPECT_TRUE(WaitFor([&] { return ShowsTrace(program) && FindAction(frame, "Play Back").isChecked(); }));

  program.SourceGrid().ClickBox("CH1");
  Click(player, "Next Frame");
  EXPECT_THAT(dialogs.TakeMessages(), ElementsAre("Stop or pause the running source, then play the files."));
}

TEST(MainFrame, RecordingThatCannotBeWrittenEndsWithOneMessage) {
  HalvardProgram program;
  DialogScript dialogs;
  DeleteDirectoryTree(DefaultAppDirectory());
  std::ofstream(DefaultAppDirectory()) << "a file in the folder's place";
  Trigger(program.Frame(), "100");
  Click(program.Frame(), "Capture");
  RunFastDemo(program);
  ASSERT_TRUE(WaitFor([&] { return dialogs.HasMessages() && HistoryText(program) == "32/32"; }));
  const QStringList messages = dialogs.TakeMessages();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_THAT(messages[0].toStdString(), HasSubstr("Multi Tesmor/Oscilloscope"));
  EXPECT_FALSE(FindAction(program.Frame(), "capture").isChecked());
}

TEST(MainFrame, VoltmeterReadsBothChannelsAndOwnsUpToClipping) {
  HalvardProgram program;
  simulator::Board& board = program.Plug("Ombe2062");
  board.SetInput(1, {.shape = simulator::Shape::kSquare, .amplitude_volts = 3});
  board.SetInput(2, {.amplitude_volts = 1000});
  program.SourceGrid().ClickBox("CH1");
  program.SourceGrid().ClickBox("CH2");
  const auto& voltmeter = Find<CVoltageInfoBar>(program.Frame());
  voltmeter.toggleViewAction()->trigger();  // from the main window's list of panes
  EXPECT_TRUE(voltmeter.isVisible() && voltmeter.isFloating());
  const QRect place = voltmeter.geometry();
  voltmeter.toggleViewAction()->trigger();
  Click(program.Frame(), "Voltmeter");
  EXPECT_TRUE(voltmeter.isVisible() && voltmeter.isFloating());
  EXPECT_EQ(voltmeter.geometry(), place);
  EXPECT_TRUE(WaitFor([&] { return voltmeter.ReadingText(1) == "3.00 V" && voltmeter.ReadingText(2) == "****"; }));
  Click(program.Frame(), "Voltmeter");
  EXPECT_FALSE(voltmeter.isVisible());
}

TEST(MainFrame, AVoltmeterLeftBeyondTheScreenComesBackOntoIt) {
  QRect screen;
  {
    HalvardProgram program;
    Click(program.Frame(), "Voltmeter");
    auto& voltmeter = Find<CVoltageInfoBar>(program.Frame());
    screen = voltmeter.screen()->availableGeometry();
    // As if it had been placed on a larger screen.
    voltmeter.move(screen.right() - 20, screen.bottom() - 20);
    ASSERT_TRUE(WaitFor([&] { return voltmeter.x() > screen.right() - 100; }));
  }
  HalvardProgram program;
  const auto& voltmeter = Find<CVoltageInfoBar>(program.Frame());
  ASSERT_TRUE(WaitFor([&] { return voltmeter.isVisible(); }));
  EXPECT_TRUE(WaitFor([&] { return screen.contains(voltmeter.frameGeometry()); })) << voltmeter.frameGeometry().x();
}

TEST(MainFrame, QuittingInMidCaptureStopsAndFreesTheBoard) {
  const auto bench = std::make_shared<simulator::Bench>();
  std::optional<HalvardProgram> program(bench);
  const simulator::Board& board = program->Plug("Ombe2062B");
  program->SourceGrid().ClickBox("CH1");
  ASSERT_TRUE(WaitFor([&] { return ShowsTrace(*program); }));
  program.reset();
  EXPECT_FALSE(board.IsOpen());
  EXPECT_EQ(board.Commands().back().code, 16) << "the stop";
}

}  // namespace
}  // namespace korvane::halvard
