#include <gmock/gmock.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

#include "panes/qt_text.h"
#include "shell/help.h"
#include "shell/presence.h"
#include "shell/property_sheet.h"
#include "tests/Brasko/launcher.h"
#include "tests/support/qt/dialogs.h"

namespace korvane::brasko::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

void Answer(QDialog& dialog, std::initializer_list<QString> clicks, bool accept = true) {
  for (const QString& text : clicks) Click(dialog, text);
  if (accept) dialog.accept();
}

TEST_F(LauncherTest, CancellingTheStartQuestionEndsTheLauncherStartingAndKeepingNothing) {
  DialogScript dialogs;
  dialogs.Then([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Start Select");
    EXPECT_TRUE(FindButton(dialog, "Oscilloscope/Spectrum Analyzer(Simplified)+DDS").isChecked());
    dialog.reject();
  });
  EXPECT_FALSE(Start());
  EXPECT_THAT(started_, IsEmpty());
  Stop();
  EXPECT_EQ(Saved(), std::string("[Settings]\nversion=") + product::kVersion + "\n");
}

TEST_F(LauncherTest, ASecondStartWhileTheFirstAsksYieldsToItAndGetsTheBarOnceTheQuestionIsAnswered) {
  Quiet(33107, false);
  IniSettings(ConfigDirectory() / "Brasko.ini").SetInt("dsipstartdlg", 1);
  DialogScript dialogs;
  bool yielded = false;
  dialogs.Then([&](QDialog& question) {
    CBraskoApp second(LauncherBench{.buses = bench_.buses()});
    yielded = second.Start() == nullptr;
    // Its request lies in this one's socket already; a few turns of the loop take it in.
    for (int turn = 0; turn < 20; ++turn) QApplication::processEvents();
    question.accept();
  });
  ASSERT_TRUE(Start());
  EXPECT_TRUE(yielded);
  EXPECT_THAT(started_, ElementsAre("Lumet"));
  EXPECT_NE(Bar(), nullptr);
  EXPECT_TRUE(app_->Choices().show_bar);
}

TEST_F(LauncherTest, TheChosenProgramStartsAtEveryLaunchAndExitKeepsTheChoice) {
  {
    DialogScript dialogs;
    dialogs.Then([](QDialog& dialog) { Answer(dialog, {"Sweep", "Not Display the dialog again."}); });
    ASSERT_TRUE(Start());
    EXPECT_THAT(started_, ElementsAre("Sweep"));
    EXPECT_THAT(Saved(), Not(HasSubstr("framerecord"))) << "kept only at Exit";
    Trigger(Dialog(), "Exit(X)");
  }
  EXPECT_THAT(Saved(), HasSubstr("framerecord=33111\n"));
  EXPECT_THAT(Saved(), HasSubstr("dsipstartdlg=0\n"));

  ASSERT_TRUE(Start()) << "without asking";
  EXPECT_THAT(started_, ElementsAre("Sweep", "Sweep"));

  DialogScript dialogs;
  dialogs.Then([](QDialog& sheet) {
    EXPECT_FALSE(FindButton(sheet, "Display start select dialog").isChecked());
    EXPECT_TRUE(FindButton(sheet, "Sweep").isChecked());
    Answer(sheet, {"Display start select dialog", "Logic Analyzer"});
  });
  dialogs.Then([](QDialog& sheet) { Answer(sheet, {"Data Recorder"}, false); });  // cancelled
  Trigger(Dialog(), "Option");
  Trigger(Dialog(), "Option");
  EXPECT_EQ(app_->Choices().default_program, 33110);
  EXPECT_TRUE(app_->Choices().show_start_dialog);
  Trigger(Dialog(), "Exit(X)");
  EXPECT_THAT(Saved(), HasSubstr("framerecord=33110\n"));
  EXPECT_THAT(Saved(), HasSubstr("dsipstartdlg=1\n"));
}

TEST_F(LauncherTest, ANumberOfAProgramThatCannotBeTheDefaultStartsNothing) {
  for (const int number : {33112, 33114, 0}) {
    Quiet(number);
    ASSERT_TRUE(Start());
    EXPECT_THAT(started_, IsEmpty()) << number;
  }
}

TEST_F(LauncherTest, AProgramThatCannotBeStartedIsNamedWithTheReason) {
  const TempFolder empty;
  programs_ = empty.Path();
  start_ = StartProgramAt;
  Quiet(33108);
  DialogScript dialogs;
  ASSERT_TRUE(Start());
  Trigger(Dialog(), "Pellan");
  EXPECT_THAT(dialogs.TakeMessages(), ElementsAre(PathText(empty / "Halvard") + " Start Failed, Error (2)\n",
                                                  PathText(empty / "Pellan") + " Start Failed, Error (2)\n"));
}

TEST_F(LauncherTest, ItemsAndButtonsAreTickedWhileTheirProgramRunsAndAClickDoesNotTickThem) {
  Quiet();
  ASSERT_TRUE(Start());
  const auto ticked = [this](const QString& text, const QString& image) {
    return FindAction(Dialog(), text).isChecked() && BarButton(image).isChecked();
  };
  auto pellan = std::make_unique<Presence>("CKorvanePellanFrame");
  ASSERT_TRUE(pellan->Announce(false));
  EXPECT_TRUE(WaitFor([&] { return ticked("Pellan", "launch_pellan"); }));
  EXPECT_FALSE(ticked("Datas Recorder", "launch_recorder"));

  Click(BarButton("launch_pellan"));
  Click(BarButton("launch_recorder"));
  Trigger(Dialog(), "Datas Recorder");
  EXPECT_THAT(started_, ElementsAre("Pellan", "Recorder", "Recorder"));
  EXPECT_TRUE(ticked("Pellan", "launch_pellan"));
  EXPECT_FALSE(FindAction(Dialog(), "Datas Recorder").isChecked());
  EXPECT_FALSE(BarButton("launch_recorder").isChecked());

  pellan.reset();
  EXPECT_TRUE(WaitFor([&] { return !FindAction(Dialog(), "Pellan").isChecked(); }));
  EXPECT_FALSE(BarButton("launch_pellan").isChecked());
}

TEST_F(LauncherTest, TheMenuItemTheTrayAndASecondStartShowTheBarWithoutAsking) {
  DialogScript dialogs;  // no question comes
  Quiet();
  ASSERT_TRUE(Start());
  ASSERT_NE(Bar(), nullptr);
  EXPECT_TRUE(FindAction(Dialog(), "Desktop Float ToolBar").isChecked());

  Trigger(Dialog(), "Desktop Float ToolBar");
  EXPECT_TRUE(WaitFor([&] { return Bar() == nullptr; }));
  EXPECT_FALSE(app_->Choices().show_bar);
  EXPECT_FALSE(FindAction(Dialog(), "Desktop Float ToolBar").isChecked());
  emit Dialog().Tray()->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_NE(Bar(), nullptr);
  EXPECT_TRUE(app_->Choices().show_bar);
  emit Dialog().Tray()->activated(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(WaitFor([&] { return Bar() == nullptr; }));

  CBraskoApp second(LauncherBench{.buses = bench_.buses()});
  EXPECT_EQ(second.Start(), nullptr);
  EXPECT_TRUE(WaitFor([&] { return Bar() != nullptr; }));
  EXPECT_TRUE(app_->Choices().show_bar);
  EXPECT_TRUE(Presence::RequestShow("CKorvaneBraskoDlg"));
  QApplication::processEvents();
  EXPECT_EQ(std::ranges::count_if(QApplication::topLevelWidgets(),
                                  [](const QWidget* window) { return window->objectName() == "desktop_bar"; }),
            1);
  EXPECT_THAT(started_, IsEmpty());
}

TEST_F(LauncherTest, TheBarsCloseButtonAsksWhetherToCloseTheBarOrTheSuite) {
  Quiet(33112, true);
  ASSERT_TRUE(Start());
  bool ended = false;
  QObject::connect(&Dialog(), &MainWindow::Closed, [&] { ended = true; });
  QStringList closed;
  Presence halvard("CKorvaneHalvardFrame");
  ASSERT_TRUE(halvard.Announce(false));
  QObject::connect(&halvard, &Presence::CloseRequested, [&] { closed << "Halvard"; });

  DialogScript dialogs;
  dialogs.Then([](QDialog& notice) {
    EXPECT_EQ(notice.windowTitle(), "Desktop Float ToolBar");
    EXPECT_TRUE(FindButton(notice, "Exit App").isChecked());
    Click(notice, "Cancle");
  });
  dialogs.Then([](QDialog& notice) { Answer(notice, {"Min ToolBar"}); });
  Click(Find<QToolButton>(*Bar(), "close"));
  ASSERT_NE(Bar(), nullptr);
  Click(Find<QToolButton>(*Bar(), "close"));
  EXPECT_TRUE(WaitFor([&] { return Bar() == nullptr; }));
  EXPECT_TRUE(app_->Choices().show_bar) << "back at the next start";
  EXPECT_FALSE(ended);

  Dialog().BringToFront();
  dialogs.Then([](QDialog& notice) { notice.accept(); });
  Click(Find<QToolButton>(*Bar(), "close"));
  EXPECT_TRUE(WaitFor([&] { return ended && !closed.isEmpty(); }));
  EXPECT_THAT(closed, ElementsAre("Halvard"));
  EXPECT_THAT(Saved(), HasSubstr("DispDeskTopBar=1\n"));
}

TEST_F(LauncherTest, TheBarLetGoAtTheTopEdgeSlidesUpToAStrip) {
  Quiet();
  ASSERT_TRUE(Start());
  CDesktopAlertWnd& bar = *Bar();
  EXPECT_EQ(bar.pos(), CDesktopAlertWnd::Place(QGuiApplication::primaryScreen()->geometry().width()));
  const QPoint grip(bar.width() / 2, 8);  // on the caption
  QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
  QMouseEvent move(QEvent::MouseMove, QPointF(grip), QPointF(bar.mapToGlobal(grip) - QPoint(0, bar.y())), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(&bar, &move);
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, grip);
  EXPECT_EQ(bar.frameGeometry().top(), 0);
  EXPECT_TRUE(WaitFor([&] { return bar.Slide().IsParked(); }));
  EXPECT_LT(bar.frameGeometry().bottom() + 1, BarSlide::kStrip);
  EXPECT_GE(bar.frameGeometry().bottom() + 1, BarSlide::kStrip - BarSlide::kStepPixels);
}

TEST_F(LauncherTest, ExitAsksOneWindowOfEachProgramToClose) {
  Quiet();
  ASSERT_TRUE(Start());
  std::vector<std::unique_ptr<Presence>> programs;
  QStringList closed;
  for (const char* window_class :
       {"CKorvanePellanFrame", "CKorvaneWindowFrame", "CKorvaneDatasRecorderFrame", "CKorvaneSweepGeneratorFrame",
        "CKorvaneLogicAnalyerFrame", "CKorvaneHalvardFrame", "CKorvaneLumetFrame", "CKorvaneSweepGeneratorFrame"}) {
    auto& program = *programs.emplace_back(std::make_unique<Presence>(window_class));
    ASSERT_TRUE(program.Announce(false));
    QObject::connect(&program, &Presence::CloseRequested, [&closed, window_class] { closed << window_class; });
  }
  Trigger(Dialog(), "Exit(X)");
  EXPECT_TRUE(WaitFor([&] { return closed.size() == 7; }));
  QApplication::processEvents();
  EXPECT_THAT(closed,
              testing::UnorderedElementsAre("CKorvaneLumetFrame", "CKorvaneHalvardFrame", "CKorvaneLogicAnalyerFrame",
                                            "CKorvaneSweepGeneratorFrame", "CKorvaneDatasRecorderFrame",
                                            "CKorvaneWindowFrame", "CKorvanePellanFrame"))
      << "one of the two sweeps";
}

TEST_F(LauncherTest, ANewReleaseWipesTheSuitesSettingsOnceAtTheStart) {
  IniSettings(ConfigDirectory() / "Halvard.ini").SetInt("ApplicationLook", 217);
  {
    IniSettings launcher(ConfigDirectory() / "Brasko.ini");
    launcher.SetText("version", "0.9");
    launcher.SetInt("dsipstartdlg", 0);
    launcher.SetInt("framerecord", 33108);
  }
  ASSERT_TRUE(Start());
  EXPECT_THAT(started_, ElementsAre("Halvard")) << "the values read before the wipe count";
  EXPECT_FALSE(std::filesystem::exists(ConfigDirectory() / "Halvard.ini"));
  EXPECT_EQ(Saved(), std::string("[Settings]\nversion=") + product::kVersion + "\n") << "the release at once";

  IniSettings(ConfigDirectory() / "Halvard.ini").SetInt("ApplicationLook", 217);
  Trigger(Dialog(), "Exit(X)");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(std::filesystem::exists(ConfigDirectory() / "Halvard.ini"));
  EXPECT_THAT(started_, ElementsAre("Halvard", "Halvard"));
}

}  // namespace
}  // namespace korvane::brasko::test
