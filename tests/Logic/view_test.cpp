// The view's commands on tabs of captures: files, pictures, tabs, read-outs and zooming.

#include <gmock/gmock.h>

#include <QComboBox>
#include <QTabBar>
#include <QTest>
#include <fstream>

#include "logicmng/files/logic_convert.h"
#include "panes/qt_text.h"
#include "tests/Logic/program.h"
#include "tests/support/temp_folder.h"

namespace korvane::logic {
namespace {

using namespace test;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// A `.logic` file of 8 channels at 1 MHz: channel 0 high from sample 10 to 29, channel 1 from 20 to 59, until 99.
std::filesystem::path WriteCapture(const std::filesystem::path& path) {
  LogicMemFileCp capture("made", {.channel_count = 8, .sample_rate = 1'000'000});
  capture.info().FillMissingChannels();
  for (const TransitionRecord record : {TransitionRecord{0, 0}, {1, 10}, {3, 20}, {2, 30}, {0, 60}, {0, 99}}) {
    capture.Append(record);
  }
  EXPECT_TRUE(AdvNLogicFileConver::Convert(capture, {.path = path}));
  return path;
}

std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(View, OpensFilesOnceAndSavesThemAsFilesAndPictures) {
  TempFolder folder;
  const std::filesystem::path file = WriteCapture(folder.Path() / "made.logic");
  LogicProgram program;
  CLogicView& view = program.Frame().View();
  EXPECT_FALSE(program.Frame().Action("save")->isEnabled());
  EXPECT_FALSE(program.Frame().Action("area_selection")->isEnabled());

  DialogScript dialogs;
  dialogs.ChooseFile(file);
  QTest::keyClick(program.Frame().windowHandle(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_THAT(program.TabTitles(), ElementsAre("Logic Analyzer", "made.logic"));
  EXPECT_THAT(program.ActivePlot().Description().toStdString(), HasSubstr("made.logic"));
  program.Hub().OpenFile(file);
  EXPECT_THAT(dialogs.TakeMessages(), ElementsAre("File had loaded!"));
  EXPECT_EQ(program.TabTitles().size(), 2);
  program.Frame().UpdateActions();
  EXPECT_TRUE(program.Frame().Action("save")->isEnabled());

  // CSV through its options: timestamps in hexadecimal.
  dialogs.ChooseFile(folder.Path() / "made.csv", "csv");
  dialogs.Then([](QDialog& options) {
    Find<QComboBox>(options, "time_column").setCurrentIndex(1);
    Find<QComboBox>(options, "data_format").setCurrentIndex(2);
    options.accept();
  });
  Trigger(program.Frame(), "Save(S)");
  EXPECT_EQ(Contents(folder.Path() / "made.csv"),
            "Time[ps],Data[Hex]\r\n0.000000,0\r\n10000000.000000,1\r\n20000000.000000,3\r\n30000000.000000,2\r\n"
            "60000000.000000,0\r\n99000000.000000,0\r\n");

  // Esc in the options still exports, with sample numbers in base 2.
  dialogs.ChooseFile(folder.Path() / "plain.csv", "csv");
  dialogs.Then([](QDialog& options) { options.reject(); });
  Trigger(program.Frame(), "Save(S)");
  EXPECT_EQ(Contents(folder.Path() / "plain.csv"),
            "Count,Data[Bin]\r\n0,0\r\n10,1\r\n20,11\r\n30,10\r\n60,0\r\n99,0\r\n");

  dialogs.ChooseFile(folder.Path() / "again.logic", "logic");
  Trigger(program.Frame(), "Save(S)");
  EXPECT_EQ(Contents(folder.Path() / "again.logic"), Contents(file));

  dialogs.ChooseFile(folder.Path() / "picture.png", "png");
  Trigger(program.Frame(), "Save(S)");
  QImage picture(ToQString((folder.Path() / "picture.png").string()));
  EXPECT_EQ(picture.size(), program.ActivePlot().size());

  // A type that nobody writes is refused with a message, and nothing is written.
  EXPECT_FALSE(view.SavePicture(folder.Path() / "picture.nothing"));
  EXPECT_THAT(Texts(dialogs.TakeMessages()), ElementsAre(HasSubstr("picture.nothing")));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "picture.nothing"));
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
}

TEST(View, ADamagedFileIsRefusedWithAMessageThatNamesItAndACutOneOpensAsFarAsItGoes) {
  TempFolder folder;
  const std::string whole = Contents(WriteCapture(folder.Path() / "made.logic"));
  const auto damaged = [&](const std::string& name, std::size_t offset, const std::string& bytes) {
    std::string contents = whole;
    contents.replace(offset, bytes.size(), bytes);
    std::ofstream(folder.Path() / name, std::ios::binary) << contents;
    return folder.Path() / name;
  };
  // Offsets of the header: the magic at 0, the count of channel records at 20; the transitions begin at 28 + 8 x 275,
  // five bytes each, the index after the value.
  constexpr std::size_t kThirdIndex = 28 + 8 * 275 + 2 * 5 + 1;
  const struct {
    std::filesystem::path file;
    const char* reason;
  } kDamages[] = {
      {damaged("magic.logic", 0, "LOGOS"), "not a .logic file"},
      {damaged("records.logic", 20, std::string("\xe8\x03\0\0", 4)), "1000 channel records"},
      {damaged("order.logic", kThirdIndex, std::string("\x05\0\0\0", 4)), "Transition 3 goes back in time"},
  };
  LogicProgram program;
  DialogScript dialogs;
  for (const auto& damage : kDamages) {
    program.Hub().OpenFile(damage.file);
    EXPECT_THAT(Texts(dialogs.TakeMessages()),
                ElementsAre(AllOf(HasSubstr(damage.file.string()), HasSubstr(damage.reason))));
  }
  EXPECT_THAT(program.TabTitles(), ElementsAre("Logic Analyzer"));

  std::ofstream(folder.Path() / "cut.logic", std::ios::binary) << whole.substr(0, whole.size() - 7);
  program.Hub().OpenFile(folder.Path() / "cut.logic");
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
  EXPECT_THAT(program.TabTitles(), ElementsAre("Logic Analyzer", "cut.logic"));
}

TEST(View, AreaSelectionExportsFromTheRecordInForceAtT1) {
  TempFolder folder;
  LogicProgram program;
  program.Hub().OpenFile(WriteCapture(folder.Path() / "made.logic"));
  LogicPlot& plot = program.ActivePlot();
  // A new tab shows the first ten samples; four zooms out show all.
  EXPECT_EQ(plot.StartPs(), 0);
  EXPECT_EQ(plot.EndPs(), 10e6);
  for (int i = 0; i < 4; ++i) Trigger(program.Frame(), "Horizontal Zomm Out");
  ASSERT_EQ(plot.StartPs(), 0);
  ASSERT_EQ(plot.EndPs(), 99e6);
  Trigger(program.Frame(), "Area Selection");
  EXPECT_TRUE(plot.IsAreaSelection());
  const int y = plot.Rows()[0].data.center().y();
  // From sample 25 to sample 65.
  Drag(plot, QPoint(static_cast<int>(plot.XOf(25e6)) + 1, y), QPoint(static_cast<int>(plot.XOf(65e6)) + 1, y));
  ASSERT_TRUE(plot.HasSelection());
  const auto [t1, t2] = plot.GetSelectionTimes();
  EXPECT_NEAR(t1, 25e6, 0.5e6);
  EXPECT_NEAR(t2, 65e6, 0.5e6);

  DialogScript dialogs;
  dialogs.ChooseFile(folder.Path() / "area.csv");
  dialogs.Then([](QDialog& options) { options.accept(); });
  Trigger(program.Frame(), "Save Select Area");
  EXPECT_EQ(Contents(folder.Path() / "area.csv"), "Count,Data[Bin]\r\n20,11\r\n30,10\r\n60,0\r\n");
}

TEST(View, TabsCloseFreeTheirCapturesAndTheLastTurnsBackIntoTheFirst) {
  TempFolder folder;
  LogicProgram program;
  const auto a = WriteCapture(folder.Path() / "a.logic");
  const auto b = WriteCapture(folder.Path() / "b.logic");
  program.Hub().OpenFile(a);
  program.Hub().OpenFile(b);
  EXPECT_THAT(program.TabTitles(), ElementsAre("Logic Analyzer", "a.logic", "b.logic"));

  // The format reaches every tab, and those opened later.
  QComboBox& formats = program.Frame().FormatList();
  Choose(formats, "Bin(Binary)");
  for (const LogicPlot* plot : program.Plots().AllPlots()) EXPECT_EQ(plot->ValueFormat(), 0);

  CMFCTabCtrlEx& tabs = program.Plots().Tabs();
  tabs.setCurrentIndex(0);
  emit tabs.tabCloseRequested(0);
  EXPECT_THAT(program.TabTitles(), ElementsAre("a.logic", "b.logic"));
  // Without the first tab there are no channel settings to pass on: the hub fills in the defaults.
  LogicMemFileInfo info{.channel_count = 8};
  program.Plots().StoreLiveChannelSettings(info, 8);
  EXPECT_TRUE(info.channels.empty());
  emit tabs.tabCloseRequested(tabs.indexOf(program.Plots().FindPlot(ToQString(b.string()))));
  EXPECT_FALSE(program.Hub().captures().Contains(b.string()));
  EXPECT_TRUE(program.Hub().captures().Contains(a.string()));
  emit tabs.tabCloseRequested(0);
  EXPECT_THAT(program.TabTitles(), ElementsAre("Logic Analyzer"));
  EXPECT_TRUE(program.Hub().captures().captures().empty());
  EXPECT_EQ(program.ActivePlot().Rows().size(), 16U);

  program.Hub().OpenFile(b);
  EXPECT_EQ(program.ActivePlot().ValueFormat(), 0);
}

TEST(View, TheValueCursorAndAHeldButtonReadTheCapture) {
  TempFolder folder;
  LogicProgram program;
  program.Hub().OpenFile(WriteCapture(folder.Path() / "made.logic"));
  LogicPlot& plot = program.ActivePlot();
  for (int i = 0; i < 4; ++i) Trigger(program.Frame(), "Horizontal Zomm Out");
  const int y0 = plot.Rows()[0].data.center().y();
  const auto at = [&](double samples) { return QPoint(static_cast<int>(plot.XOf(samples * 1e6)) + 1, y0); };

  // Channel 0 is high from 10 to 30, and again never: its pulse under the pointer has a width but no period.
  const QImage before = plot.Render();
  QTest::mousePress(&plot, Qt::LeftButton, {}, at(15));
  EXPECT_NE(plot.Render(), before);
  QTest::mouseRelease(&plot, Qt::LeftButton, {}, at(15));

  Trigger(program.Frame(), "Value Cursor");
  EXPECT_TRUE(plot.IsValueCursor());
  QTest::mouseMove(&plot, at(25));
  EXPECT_NE(plot.Render(), before);
}

TEST(View, ZoomAboutTheLastPressStopsAtTwentySamplesAndOutShowsAll) {
  TempFolder folder;
  LogicProgram program;
  program.Hub().OpenFile(WriteCapture(folder.Path() / "made.logic"));
  LogicPlot& plot = program.ActivePlot();
  EXPECT_EQ(plot.ZoomAnchor(), -1);
  for (int i = 0; i < 4; ++i) Trigger(program.Frame(), "Horizontal Zomm Out");
  const int y = plot.Rows()[0].data.center().y();
  const int x = static_cast<int>(plot.XOf(50e6));
  QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint(x, y));
  const double anchored = plot.TimeAt(x);
  Trigger(program.Frame(), "Horizontal Zomm In");
  EXPECT_NEAR(plot.EndPs() - plot.StartPs(), 49.5e6, 1);
  EXPECT_NEAR(plot.TimeAt(x), anchored, 1e5);
  Wheel(plot, QPoint(x, y), 1);
  Wheel(plot, QPoint(x, y), 1);
  Wheel(plot, QPoint(x, y), 1);  // below 20 samples: no further
  EXPECT_NEAR(plot.EndPs() - plot.StartPs(), 12.375e6, 1);
  for (int i = 0; i < 4; ++i) Trigger(program.Frame(), "Horizontal Zomm Out");
  EXPECT_EQ(plot.StartPs(), 0);
  EXPECT_EQ(plot.EndPs(), 99e6);

  const double start = plot.StartPs();
  Trigger(program.Frame(), "Left Move");
  EXPECT_GT(plot.StartPs(), start);
  QTest::keyClick(&plot, Qt::Key_Right);
  QTest::keyClick(&plot, Qt::Key_Right);
  EXPECT_LT(plot.StartPs(), start);  // panning is not held to the capture
}

}  // namespace
}  // namespace korvane::logic
