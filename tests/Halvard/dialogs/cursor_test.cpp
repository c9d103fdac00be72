#include "Halvard/views/lissajous_view.h"
#include "tests/Halvard/views/views_fixture.h"
#include "tests/support/qt/forms.h"

namespace korvane::halvard {
namespace {

using namespace test;
using testing::ElementsAre;

using CursorDialog = HalvardViews;

TEST_F(CursorDialog, ActsAtOnceAndShowsThePlotsStateWhenItOpensAgain) {
  const ClrMngPlot& plot = First().plot();
  dialogs_.Then([&](QDialog& dialog) {
    EXPECT_THAT(Entries(List(dialog, "Type")), ElementsAre("Disabled", "X/Time", "Y/Voltage", "Track"));
    EXPECT_TRUE(plot.AreCursorsOff());
    Choose(List(dialog, "Type"), "Track");
    EXPECT_TRUE(plot.IsTrackCursors());
    Choose(List(dialog, "Type"), "Y/Voltage");
    EXPECT_TRUE(plot.IsValueCursors());
    Choose(List(dialog, "Cursor 2 Channel"), "CH2");
    EXPECT_EQ(plot.GetCursor2Alias(), "CH2");
    Click(dialog, "Fine/Auto Release");
    EXPECT_TRUE(plot.IsCursorEnabled());
  });
  Trigger(Frame(), "cursor");

  dialogs_.Then([&](QDialog& dialog) {
    EXPECT_EQ(List(dialog, "Type").currentText(), "Y/Voltage");
    EXPECT_EQ(List(dialog, "Cursor 1 Channel").currentText(), "CH1");
    EXPECT_EQ(List(dialog, "Cursor 2 Channel").currentText(), "CH2");
    Choose(List(dialog, "Type"), "Disabled");
  });
  Trigger(Frame(), "cursor");
  EXPECT_TRUE(plot.AreCursorsOff());

  const ClrMngPlot& figure = Open<CSbqLisaruView>("lissajous_view").plot();
  dialogs_.Then([](QDialog& dialog) {
    EXPECT_THAT(Entries(List(dialog, "Type")), ElementsAre("Disabled", "X/Time", "Y/Voltage"));
    EXPECT_TRUE(FindButton(dialog, "Fine/Auto Release").isChecked());
  });
  Trigger(Frame(), "cursor");
  EXPECT_TRUE(figure.IsCursorEnabled());
}

}  // namespace
}  // namespace korvane::halvard
