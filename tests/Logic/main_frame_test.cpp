// The logic analyser's window as a whole: its state after a restart, the board's state, drops and menus.

#include <gmock/gmock.h>

#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include "logicmng/files/logic_convert.h"
#include "panes/qt_text.h"
#include "platform/paths.h"
#include "tests/Logic/program.h"
#include "tests/panes/file_pane_user.h"
#include "tests/support/temp_folder.h"

namespace korvane::logic {
namespace {

using namespace test;
using testing::ElementsAre;

std::filesystem::path WriteCapture(const std::filesystem::path& path) {
  LogicMemFileCp capture("made", {.channel_count = 8, .sample_rate = 1'000'000});
  for (const TransitionRecord record : {TransitionRecord{0, 0}, {1, 10}, {0, 20}, {0, 99}}) capture.Append(record);
  EXPECT_TRUE(AdvNLogicFileConver::Convert(capture, {.path = path}));
  return path;
}

TEST(MainFrame, StartsWithItsPanesAndToolbarsAndKeepsItsFolderAndLook) {
  TempFolder folder;
  {
    LogicProgram program;
    CMainFrame& frame = program.Frame();
    EXPECT_EQ(frame.windowTitle(), "Logic Analyzer - Logic Analyzer");
    EXPECT_EQ(frame.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly).size(), 3);
    EXPECT_FALSE(frame.CapturePane().visibleRegion().isEmpty());
    EXPECT_EQ(program.BoardStatus(), "Not Connected");
    EXPECT_EQ(program.Hub().files().GetMainDirectory(), DefaultAppDirectory() / "Logic Analyzer");
    EXPECT_TRUE(std::filesystem::is_directory(DefaultAppDirectory() / "Logic Analyzer"));

    Trigger(frame, "Data Generate");  // hides the file pane
    EXPECT_TRUE(frame.FilePane().isHidden());
    Trigger(frame, "Black Style");
    // Option moves the main folder, and makes it.
    DialogScript dialogs;
    dialogs.Then([&](QDialog& sheet) {
      Type(Find<QLineEdit>(sheet), ToQString((folder.Path() / "captures").string()));
      sheet.accept();
    });
    Trigger(frame, "Option");
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "captures"));
  }
  LogicProgram program;
  EXPECT_EQ(program.Hub().files().GetMainDirectory(), folder.Path() / "captures");
  EXPECT_TRUE(program.Frame().FilePane().isHidden());
  EXPECT_EQ(program.App().CurrentSkin(), Skin::kBlack);
}

TEST(MainFrame, StatusSaysWhetherTheLogicBoardIsConnectedOrHeld) {
  LogicProgram program;
  const auto says = [&](const QString& text) { return WaitFor([&] { return program.BoardStatus() == text; }); };
  simulator::Board& busy = program.Bench().Add(simulator::ModelNamed("Ombe205B"));
  busy.SetHeld(true);
  busy.Plug();
  EXPECT_TRUE(says("Other Software Using Device"));
  EXPECT_EQ(program.Selector().Current(), "");
  simulator::Board& board = program.Plug("Kelv-LA3");
  EXPECT_TRUE(says(ToQString(board.DisplayName()) + "Connected"));
  board.Unplug();
  EXPECT_TRUE(WaitFor([&] { return program.Hub().source() == nullptr; }));
  EXPECT_EQ(program.Selector().currentText(), "USB Device(not connected)");
}

TEST(MainFrame, FilesDroppedOnThePlotsOpenAndARightClickShowsThePlotMenu) {
  TempFolder folder;
  const auto file = WriteCapture(folder.Path() / "dropped.logic");
  LogicProgram program;
  CLogicView& view = program.Frame().View();
  DropFiles(view, {file});
  EXPECT_TRUE(WaitFor([&] { return program.TabTitles().size() == 2; }));
  EXPECT_THAT(program.TabTitles(), ElementsAre("Logic Analyzer", "dropped.logic"));

  LogicPlot& plot = program.ActivePlot();
  const QPoint inside = plot.DataArea().center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, inside, plot.mapToGlobal(inside));
  QApplication::sendEvent(&plot, &click);
  auto& menu = Find<QMenu>(program.Frame(), "plot_menu");
  EXPECT_TRUE(WaitFor([&] { return menu.isVisible(); }));
  EXPECT_THAT(menu.actions().first()->text().toStdString(), testing::HasSubstr("Zomm In"));
  menu.close();

  // Dragging moves along the capture.
  const double start = plot.StartPs();
  Drag(plot, inside, inside - QPoint(100, 0));
  EXPECT_GT(plot.StartPs(), start);
}

}  // namespace
}  // namespace korvane::logic
