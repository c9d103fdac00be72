#include "panes/controls/digit_edit.h"
#include "scopeui/pass_fail_dialog.h"
#include "tests/Halvard/views/views_fixture.h"
#include "tests/support/qt/forms.h"

namespace korvane::halvard {
namespace {

using namespace test;
using testing::ElementsAre;

class PassFailDialog : public HalvardViews {
 protected:
  PassFailDialog() { Trigger(Frame(), "pass_fail"); }

  CPassFailDlg& Dialog() { return Find<CPassFailDlg>(First()); }
  SbqPassFailInfo& Test() { return First().pass_fail(); }
  int Count(const QString& name) { return Find<QLabel>(Dialog(), name).text().toInt(); }
  bool Counts(const QString& name, int least) {
    return WaitFor([&] { return Count(name) >= least; });
  }
  void TypeTolerance(const QString& name, const QString& keys) {
    auto& edit = Find<COwnDrawEdit>(Dialog(), name);
    Show(Dialog());
    edit.setFocus(Qt::TabFocusReason);
    QTest::keyClicks(&edit, keys);
    edit.clearFocus();
  }
};

TEST_F(PassFailDialog, CountsFramesAgainstAMaskThatFollowsResizing) {
  Click(Dialog(), "Create");
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("No wave of CH1 is in view to make a mask from."));
  First().plot().FitAxisToRange("CH1", {-1, 1});
  StartDemo();
  ASSERT_TRUE(Shows(First(), {"CH1", "CH2"}));
  Click(Dialog(), "Create");
  Click(Dialog(), "Start");
  EXPECT_FALSE(List(Dialog(), "Source").isEnabled() || FindButton(Dialog(), "Create").isEnabled());
  ASSERT_TRUE(Counts("Pass", 3));
  EXPECT_EQ(Count("Fail"), 0);

  Click(Dialog(), "Stop");
  const int columns = Test().GetMaskPoints().back().column;
  First().parentWidget()->resize(First().parentWidget()->size() - QSize(200, 20));
  ASSERT_TRUE(WaitFor([&] { return Test().GetMaskPoints().back().column < columns; }));
  Click(Dialog(), "Start");
  ASSERT_TRUE(Counts("Pass", 3));
  EXPECT_EQ(Count("Fail"), 0);

  Hub().demo_source().waves(kChannel1).SetOffset(200);
  ASSERT_TRUE(Counts("Fail", 2));
  EXPECT_EQ(Count("Total"), Count("Pass") + Count("Fail"));

  EXPECT_TRUE(Command("pass_fail").isChecked());
  Dialog().close();
  EXPECT_FALSE(Test().IsMaskShown() || Command("pass_fail").isChecked());
  Trigger(Frame(), "pass_fail");
  EXPECT_GE(Count("Fail"), 2);
  EXPECT_FALSE(FindButton(Dialog(), "Create").isEnabled());
  Close(First());
}

TEST_F(PassFailDialog, StopWhenOutputPausesTheBoardAndStartResumesIt) {
  simulator::Board& board = StartBoard();
  Choose(List(Dialog(), "Output"), "Fail");
  Click(Dialog(), "Stop When Output");
  Click(Dialog(), "Create");
  board.SetInput(1, {.amplitude_volts = 0, .offset_volts = 2});
  for (int run = 0; run < 2; ++run) {
    Click(Dialog(), "Start");
    ASSERT_TRUE(
        WaitFor([&] { return FindButton(Dialog(), "Create").isEnabled() && Hub().device_source()->IsPaused(); }));
    EXPECT_EQ(Count("Fail"), 1);
  }
}

TEST_F(PassFailDialog, SavesAndLoadsItsSettingsAndReportsFailures) {
  Choose(List(Dialog(), "Source"), "CH2");
  Choose(List(Dialog(), "Output"), "Fail");
  Click(Dialog(), "Stop When Output");
  TypeTolerance("Vertical", ".25");
  TypeTolerance("Horizontal", "9");
  const PassFailSettings settings{2, PassFailOutput::kFail, true, {.vertical = 0.25, .horizontal = 4}};
  EXPECT_EQ(Test().GetSettings(), settings);
  dialogs_.ChooseFile(folder_ / "limits");
  Click(Dialog(), "Save");
  EXPECT_EQ(Contents(folder_ / "limits.pff").size(), 28U);
  dialogs_.ChooseFile(folder_ / "missing/limits");
  Click(Dialog(), "Save");
  EXPECT_EQ(dialogs_.TakeMessages().size(), 1);

  Restart();
  Trigger(Frame(), "pass_fail");
  dialogs_.ChooseFile(folder_ / "limits.pff");
  Click(Dialog(), "Load");
  EXPECT_EQ(Test().GetSettings(), settings);
  EXPECT_EQ(List(Dialog(), "Source").currentText(), "CH2");
  EXPECT_EQ(Find<COwnDrawEdit>(Dialog(), "Vertical").GetValue(), 0.25);
}

}  // namespace
}  // namespace korvane::halvard
