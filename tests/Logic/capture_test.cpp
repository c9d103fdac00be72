// Captures from simulated boards through the real window: the pane, the dialog, the tabs and the files they make.

#include <gmock/gmock.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>
#include <functional>

#include "Logic/hub/capture_dialog.h"
#include "logicmng/files/logic_convert.h"
#include "panes/qt_text.h"
#include "tests/Logic/program.h"
#include "tests/logicmng/pattern.h"
#include "tests/support/temp_folder.h"

namespace korvane::logic {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

std::vector<TransitionRecord> RecordsOf(const LogicMemFileCp& capture) {
  std::vector<TransitionRecord> records;
  for (std::uint64_t at = 0; at < capture.RecordCount(); ++at) records.push_back(capture.Record(at));
  return records;
}

/// Looks at the window when a message box shows, before anyone answers it.
class OnMessage : public QObject {
 public:
  explicit OnMessage(std::function<void()> look) : look_(std::move(look)) { qApp->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched) != nullptr) look_();
    return false;
  }

 private:
  std::function<void()> look_;
};

/// The records that a capture of `count` samples of the board's pattern holds.
std::vector<TransitionRecord> Expected(const simulator::Board& board, int width, std::uint64_t count) {
  const std::uint64_t lead_in = board.model().name.starts_with("Ombe205") ? 2048 * 8 / width : 0;
  return PatternRecords(board.logic_pattern(), width, count - lead_in);
}

TEST(Capture, EachProfileCapturesEveryEdgeAcrossChunksIntoATabOfItsName) {
  struct Case {
    std::string_view model;
    QString width;  // empty where the board has its own
    int bits;
  };
  for (const Case& c : {Case{"Ombe205B", "16", 16}, Case{"Kelv-LA3", {}, 16}, Case{"Ombe205B", "8", 8}}) {
    LogicProgram program;
    simulator::Board& board = program.Plug(c.model);
    EXPECT_EQ(program.BoardStatus(), ToQString(board.DisplayName()) + "Connected");
    GridUser grid = program.CaptureGrid();
    EXPECT_EQ(grid.Shows("Channel Num"), !c.width.isEmpty()) << c.model;
    if (!c.width.isEmpty()) grid.Choose("Channel Num", c.width);
    grid.Choose("Sample Length", "2M");

    DialogScript dialogs;
    program.Capture(dialogs);
    EXPECT_THAT(dialogs.TakeMessages(), testing::IsEmpty());
    const std::uint32_t rate = program.Hub().source()->GetRate();
    const QString name = ToQString(BoardCapturePrefix(rate, 2 << 20)) + "1]";
    EXPECT_THAT(program.TabTitles(), ElementsAre("Logic Analyzer", name));
    const LogicMemFileCp* capture = program.Plots().GetActiveCapture();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->info().channel_count, c.bits);
    EXPECT_EQ(WithoutStaleRecord(RecordsOf(*capture)), Expected(board, c.bits, 2 << 20)) << c.model;
    EXPECT_EQ(program.ActivePlot().Rows().size(), static_cast<std::size_t>(c.bits));
    EXPECT_FALSE(program.CaptureGrid().IsTicked("Channel Control"));
    // The board is let go of after each capture, and captures again.
    EXPECT_TRUE(WaitFor([&] { return !board.IsOpen(); }));
    program.Capture(dialogs);
    EXPECT_EQ(program.TabTitles().back(), ToQString(BoardCapturePrefix(rate, 2 << 20)) + "2]");
    EXPECT_EQ(board.Logic().captures, 2);
  }
}

TEST(Capture, StopKeepsWhatCameAndAStallOrAPulledCableFail) {
  LogicProgram program({.pause_scale = 0, .chunk_limit = std::chrono::milliseconds(300)});
  simulator::Board& board = program.Plug("Ombe205B");
  program.Bench().Plug("Kelv-LA3");
  DialogScript dialogs;

  // Stopped in the middle: the capture holds what came, and its tab opens.
  board.ChangeFaults([](simulator::Faults& faults) { faults.stall_stream_at = 6 * 32'768; });
  program.Capture(dialogs, [&](QDialog& dialog) {
    // Stopped only once the sixth chunk, the last before the stall, has come: a loaded machine takes them in late.
    EXPECT_TRUE(WaitFor([&] {
      for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().startsWith("Sample Length ") && label->text().endsWith("KB"))
          return label->text().sliced(14).chopped(2).toInt() >= 190;
      }
      return false;
    }));
    Click(dialog, "Stop");
  });
  ASSERT_EQ(program.TabTitles().size(), 2);
  EXPECT_EQ(WithoutStaleRecord(RecordsOf(*program.Plots().GetActiveCapture())),
            Expected(board, 8, std::uint64_t{6} * 32'768));
  EXPECT_TRUE(dialogs.TakeMessages().isEmpty());

  // Esc does the same.
  board.ChangeFaults([](simulator::Faults& faults) { faults.stall_stream_at = 2 * 32'768; });
  program.Capture(dialogs, [&](QDialog& dialog) {
    EXPECT_TRUE(WaitFor([&] { return Find<QProgressBar>(dialog).value() > 0; }));
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(program.TabTitles().size(), 3);

  // A board that stalls fails the capture.
  board.ChangeFaults([](simulator::Faults& faults) { faults.stall_stream_at = 32'768; });
  program.Capture(dialogs);
  EXPECT_THAT(Texts(dialogs.TakeMessages()), ElementsAre(HasSubstr("Sample Failed")));
  EXPECT_EQ(program.TabTitles().size(), 3);

  // A pulled cable too, and the pane moves to the other board, with its settings already while the message shows.
  board.ChangeFaults([](simulator::Faults& faults) { faults.unplug_stream_at = 3 * 32'768; });
  QStringList grid_under_message;
  const OnMessage look([&] {
    for (PropertyGrid* grid : program.Frame().CapturePane().findChildren<PropertyGrid*>()) {
      if (!grid->isVisible()) continue;
      grid_under_message << program.Selector().Current().section('(', 0, 0);
      for (const char* item : {"Sample", "Channel Num"}) {
        if (GridUser(*grid).Shows(item)) grid_under_message << item;
      }
    }
  });
  program.Capture(dialogs);
  EXPECT_THAT(Texts(dialogs.TakeMessages()), ElementsAre(HasSubstr("Sample Failed")));
  // The pane hears of the board's going before or after the capture does: either way it shows one board throughout.
  EXPECT_THAT(grid_under_message,
              testing::AnyOf(ElementsAre("Kelv-LA3", "Sample"), ElementsAre("Ombe205B", "Sample", "Channel Num")));
  EXPECT_EQ(program.TabTitles().size(), 3);
  EXPECT_TRUE(WaitFor([&] { return program.Selector().Current().startsWith("Kelv-LA3"); }));
  EXPECT_TRUE(WaitFor(
      [&] { return program.Hub().source() && program.Hub().source()->GetDevDisplayName().starts_with("Kelv-LA3"); }));
  EXPECT_TRUE(program.CaptureGrid().Shows("Sample"));
  EXPECT_FALSE(program.CaptureGrid().Shows("Channel Num"));
}

TEST(Capture, StoppedBeforeTheBoardHasSentAnythingOpensNoTab) {
  LogicProgram program;
  simulator::Board& board = program.Plug("Ombe205B");
  ASSERT_TRUE(WaitFor([&] { return !board.IsOpen(); }));
  board.ChangeFaults([](simulator::Faults& faults) { faults.silent_identifications = 1000; });
  DialogScript dialogs;
  program.Capture(dialogs, [](QDialog& dialog) { Click(dialog, "Stop"); });
  EXPECT_TRUE(dialogs.TakeMessages().isEmpty());
  EXPECT_EQ(program.TabTitles().size(), 1);
}

TEST(Capture, AHeldBoardIsRefusedWithAMessage) {
  LogicProgram program;
  simulator::Board& board = program.Plug("Ombe205B");
  ASSERT_TRUE(WaitFor([&] { return !board.IsOpen(); }));
  board.SetHeld(true);
  DialogScript dialogs;
  program.CaptureGrid().ClickBox("Channel Control");
  EXPECT_THAT(Texts(dialogs.TakeMessages()), ElementsAre(HasSubstr("Open the device failed")));
  EXPECT_EQ(program.TabTitles().size(), 1);
  EXPECT_FALSE(program.CaptureGrid().IsTicked("Channel Control"));
}

TEST(Capture, NamesAndVisibilityOfTheFirstTabPassToEveryCaptureAndItsFile) {
  TempFolder folder;
  LogicProgram program;
  program.Plug("Ombe205B");
  LogicPlot& live = program.ActivePlot();
  const LogicChannelRow& row = live.Rows()[2];
  QTest::mouseClick(&live, Qt::LeftButton, {}, row.name_text.center());
  QLineEdit* editor = live.NameEditor();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "Clock");
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::mouseClick(&live, Qt::LeftButton, {}, live.Rows()[5].check_box.center());
  EXPECT_FALSE(live.Rows()[5].visible);

  DialogScript dialogs;
  program.Capture(dialogs);
  LogicPlot& plot = program.ActivePlot();
  ASSERT_NE(&plot, &live);
  EXPECT_EQ(plot.Rows()[2].name, "Clock");
  EXPECT_FALSE(plot.Rows()[5].visible);
  EXPECT_TRUE(plot.Rows()[4].visible);

  // A name changed in the capture's own tab goes into its file.
  QTest::mouseClick(&plot, Qt::LeftButton, {}, plot.Rows()[0].name_text.center());
  QTest::keyClicks(plot.NameEditor(), "Data");
  QTest::keyClick(plot.NameEditor(), Qt::Key_Return);
  const std::filesystem::path file = folder.Path() / "named.logic";
  ASSERT_TRUE(program.Frame().View().Export(file));
  const Result<LoadedLogicFile> loaded = AdvNLogicFileLoad::Load(file);
  ASSERT_TRUE(loaded);
  const LogicMemFileInfo& info = loaded->capture->info();
  EXPECT_EQ(info.FindChannel(0)->Name(), "Data");
  EXPECT_EQ(info.FindChannel(2)->Name(), "Clock");
  // The record lies unaligned: its flag is read by value.
  EXPECT_EQ(int{info.FindChannel(5)->visible}, 0);
  EXPECT_EQ(info.FindChannel(7)->Name(), "Channel 7");
  EXPECT_EQ(RecordsOf(*loaded->capture), RecordsOf(*program.Plots().GetActiveCapture()));
}

TEST(Capture, ThePaneSetsTheExactRateAndLengthOfItsTexts) {
  LogicProgram program;
  program.Plug("Ombe205B");
  GridUser grid = program.CaptureGrid();
  grid.Choose("Sample Length", "1G");
  EXPECT_EQ(program.Hub().source()->GetRequestedCount(), 1'048'576'000U);
  grid.Choose("Sample Length", "2G");
  EXPECT_EQ(program.Hub().source()->GetRequestedCount(), 2'097'152'000U);
  // "12M" stands for 12.5 MHz, which the board gets whole.
  EXPECT_THAT(grid.Options("Sample"), testing::Contains("12M"));
  grid.Choose("Sample", "12M");
  EXPECT_EQ(program.Hub().source()->GetRate(), 12'500'000U);
  grid.Choose("Channel Num", "16");
  EXPECT_EQ(program.Hub().source()->GetWidth(), 16);
}

TEST(CaptureDialog, SizesReadInBytesKilobytesAndMegabytes) {
  EXPECT_EQ(FormatSize("Sample Length", 1500), "Sample Length 1KB");
  EXPECT_EQ(FormatSize("Memory Using", std::uint64_t{4096} * 3 * 8), "Memory Using 96KB");
  EXPECT_EQ(FormatSize("Memory Using", 1023), "Memory Using 1023B");
  EXPECT_EQ(FormatSize("Sample Length", std::uint64_t{2097152000}), "Sample Length 2000MB");
}

}  // namespace
}  // namespace korvane::logic
