#include <gmock/gmock.h>

#include <QTimer>

#include "tests/Brasko/launcher.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/random_user.h"
#include "tests/support/qt/spoiled_settings.h"

namespace korvane::brasko::test {
namespace {

using testing::IsEmpty;
using testing::Not;

class Abuse : public LauncherTest {
 protected:
  Abuse() { Quiet(); }

  /// The bar starts a program from its button.
  void StartsFromTheBar() {
    ASSERT_NE(Bar(), nullptr);
    const std::size_t before = started_.size();
    Click(BarButton("launch_recorder"));
    EXPECT_EQ(started_.size(), before + 1);
  }
};

TEST_F(Abuse, RandomUserWithBoardsThatComeAndGoThenQuittingWithADialogOpen) {
  ASSERT_TRUE(Start());
  simulator::Board& first = bench_.Plug("Ombe210B");
  simulator::Board& second = bench_.Plug("Ombe205B");
  RandomUser user(Dialog());
  for (simulator::Board* board : {&first, &second}) {
    user.AddMishap([board] { board->IsPlugged() ? board->Unplug() : board->Plug(); });
  }
  user.AddMishap([&] { bench_.Plug("Ombe2062"); });
  user.RunAndQuit(1000, [&] { Dialog().CloseWithDialogs(); });
  Stop();

  Quiet();
  ASSERT_TRUE(Start());
  StartsFromTheBar();
}

TEST_F(Abuse, GarbageInEverySettingButTheReleaseIsSurvived) {
  ASSERT_TRUE(Start());
  StartsFromTheBar();
  for (const std::string_view garbage : kGarbageValues) {
    SCOPED_TRACE(garbage);
    Stop();
    ASSERT_GT(SpoilEverySetting(garbage), 3);
    // Another release would wipe them all.
    IniSettings(ConfigDirectory() / "Brasko.ini").SetText("version", product::kVersion);
    // The launcher may ask what to start: any answer will do.
    DialogScript dialogs;
    dialogs.LeaveAllOpen();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    answer.start(10);
    if (Start()) {
      if (Bar() == nullptr) Dialog().SetDesktopBarVisible(true);
      StartsFromTheBar();
    }
  }
}

}  // namespace
}  // namespace korvane::brasko::test
