#include "scopeui/play_dialog.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <QSpinBox>
#include <QTableWidget>

#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

class PlayDialog : public testing::Test {
 protected:
  PlayDialog() {
    for (const char* name : {"3-5+10-20-30+2.osc", "3-5+10-20-30+1.osc", "3-5+10-20-30+3.osc", "3-5+10-20-31+1.osc",
                             "3-5+10-20-30+4.OSC", "3-5+10-20-30+5.csv", "3-5+10-20-30+6.osc/inside.osc"}) {
      folder_.Write(name, "");
    }
    dialog_.InitList(folder_.Path());
    Show(dialog_);
  }

  void Load() {
    dialogs_.ChooseFile(folder_ / "3-5+10-20-30+2.osc");
    Click(dialog_, "Load");
  }

  void StartAuto() {
    Type(Find<QSpinBox>(dialog_), "1");
    Click(dialog_, "Auto");
  }

  bool AutoEnds() {
    return WaitFor([&] { return !FindButton(dialog_, "Auto").isChecked(); });
  }

  const TempFolder folder_;
  DialogScript dialogs_;
  std::string played_;  ///< The running numbers.
  bool playable_ = true;
  COscPlayDialog dialog_{[this](const std::filesystem::path& path) {
    EXPECT_TRUE(exists(path));
    played_ += path.stem().string().back();
    return playable_;
  }};
  QTableWidget& list_ = Find<QTableWidget>(dialog_);
};

TEST_F(PlayDialog, ListsOneRecordingOrAllWithTheirTimesInUtc) {
  const timespec written[] = {{0, UTIME_OMIT}, {1425304987, 250'000'000}};
  ASSERT_EQ(utimensat(AT_FDCWD, (folder_ / "3-5+10-20-30+1.osc").c_str(), written, 0), 0);
  Load();
  ASSERT_EQ(list_.rowCount(), 3);
  EXPECT_EQ(list_.item(0, 0)->text(), "3-5+10-20-30+1");
  EXPECT_EQ(list_.item(0, 1)->text(), "03/02/2015 14:03 07.250");
  EXPECT_TRUE(list_.item(0, 1)->isSelected());
  Click(dialog_, "Same Time Capture");
  Load();
  EXPECT_EQ(list_.rowCount(), 4);
}

TEST_F(PlayDialog, StepsWithinTheList) {
  Click(dialog_, "Play");
  Click(dialog_, "Next Frame");
  Load();
  for (const char* button : {"Last Frame", "Play", "Next Frame", "Next Frame", "Next Frame", "Last Frame"}) {
    Click(dialog_, button);
  }
  EXPECT_EQ(played_, "1232");
  EXPECT_EQ(list_.currentRow(), 1);
}

TEST_F(PlayDialog, AutoPlaysTheRestAndUnticksItself) {
  Load();
  StartAuto();
  EXPECT_FALSE(list_.isEnabled() || FindButton(dialog_, "Load").isEnabled());
  ASSERT_TRUE(AutoEnds());
  EXPECT_EQ(played_, "23");
  EXPECT_TRUE(list_.isEnabled() && FindButton(dialog_, "Load").isEnabled());
}

TEST_F(PlayDialog, AutoEndsAtABrokenFileAndWhenTheDialogCloses) {
  Load();
  playable_ = false;
  StartAuto();
  ASSERT_TRUE(AutoEnds());
  EXPECT_EQ(played_, "2");

  Click(dialog_, "Auto");
  dialog_.close();
  EXPECT_FALSE(FindButton(dialog_, "Auto").isChecked());
  EXPECT_EQ(list_.rowCount(), 0);
}

}  // namespace
}  // namespace korvane::test
