#include <gmock/gmock.h>

#include <fcntl.h>
#include <unistd.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "panes/qt_text.h"
#include "platform/paths.h"
#include "shell/help.h"
#include "shell/presence.h"
#include "shell/product.h"
#include "tests/shell/sample_program.h"
#include "tests/support/qt/desktop_opener.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/read_only_tree.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;

TEST(MainWindow, CommandsFollowTheActiveView) {
  SampleProgram program;
  SampleFrame& frame = *program.frame;
  const QAction& count = FindAction(frame, "Count");
  EXPECT_FALSE(count.isEnabled());

  auto* first = static_cast<CountingView*>(frame.OpenView("One"));
  Click(frame, "Count");
  EXPECT_TRUE(count.isChecked());
  auto* second = static_cast<CountingView*>(frame.OpenView("Other kind"));
  EXPECT_EQ(frame.windowTitle(), "Other kind - Sample");
  EXPECT_FALSE(count.isChecked());
  second->parentWidget()->showMaximized();
  EXPECT_TRUE(WaitFor([&] { return frame.windowTitle() == "Sample - [Other kind]"; }));
  second->parentWidget()->showNormal();
  EXPECT_TRUE(WaitFor([&] { return frame.windowTitle() == "Other kind - Sample"; }));
  second->count = 2;
  EXPECT_TRUE(WaitFor([&] { return !count.isEnabled(); })) << "the state is polled";

  second->parentWidget()->close();
  EXPECT_EQ(frame.ActiveView(), first);
  Click(frame, "Count");
  EXPECT_EQ(first->count, 2);
  first->parentWidget()->close();
  EXPECT_EQ(frame.ActiveView(), nullptr);
  EXPECT_EQ(frame.windowTitle(), "Sample");
}

// The actions remember where their commands went, and must hear of a handler that comes later.
TEST(MainWindow, AHandlerGivenLaterEnablesItsCommand) {
  SampleProgram program;
  SampleFrame& frame = *program.frame;
  const QAction& count = FindAction(frame, "Count");
  QApplication::processEvents();
  ASSERT_FALSE(count.isEnabled());
  int runs = 0;
  frame.Handle("count", [&] { ++runs; });
  EXPECT_TRUE(WaitFor([&] { return count.isEnabled(); }));
  Click(frame, "Count");
  EXPECT_EQ(runs, 1);
}

// The actions are set only where they differ from what the handlers say, and a click changes a tick by itself first.
TEST(MainWindow, ATickThatTheHandlerKeepsComesBackAfterAClick) {
  SampleProgram program;
  SampleFrame& frame = *program.frame;
  QAction& count = FindAction(frame, "Count");
  int runs = 0;
  frame.Handle(
      "count", [&] { ++runs; }, [] { return CommandState{.checked = true}; });
  ASSERT_TRUE(WaitFor([&] { return count.isChecked(); }));
  count.trigger();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(count.isChecked());
}

TEST(MainWindow, ViewChangeMayDeleteTheWindowThatHadTheFocus) {
  SampleProgram program;
  SampleFrame& frame = *program.frame;
  QWidget* first = frame.OpenView("One");
  frame.OpenView("Other kind");
  QPointer other_window = new QWidget;  // such as a list's popup that the views' listeners own
  other_window->show();
  other_window->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == other_window->windowHandle(); }));
  QObject::connect(&frame, &MdiMainWindow::ActiveViewChanged, other_window, [&] { delete other_window; });

  first->setFocus();  // Qt activates its frame as the main window gets the focus back
  frame.activateWindow();
  EXPECT_TRUE(WaitFor([&] { return frame.ActiveView() == first && !other_window; }));
}

TEST(MainWindow, TiledViewsCoverTheAreaAtAnySize) {
  SampleProgram program;
  SampleFrame& frame = *program.frame;
  const QWidget& area = *Find<QMdiArea>(frame).viewport();
  for (int count = 1; count <= 7; ++count) {
    frame.OpenView("One");
    frame.Tile(count % 2 == 0 ? Qt::Horizontal : Qt::Vertical);
    frame.resize(700 + 11 * count, 500 + 7 * count);
    QApplication::processEvents();
    QRegion covered;
    for (const QWidget* view : frame.Views()) {
      EXPECT_FALSE(covered.intersects(view->parentWidget()->geometry())) << count;
      covered += view->parentWidget()->geometry();
    }
    EXPECT_EQ(covered, QRegion(area.rect())) << count;
    EXPECT_EQ(frame.status->width(), frame.width() / 3);
  }
}

TEST(MainWindow, LayoutAndSkinSurviveARestart) {
  QRect wave_place;
  {
    SampleProgram program;
    SampleFrame& frame = *program.frame;
    EXPECT_TRUE(FindAction(frame, "Silver Style").isChecked());
    QWidget* active = frame.OpenView("Other kind");
    frame.OpenView("One");
    frame.Tile(Qt::Vertical);
    frame.ActivateView(active);
    frame.addDockWidget(Qt::LeftDockWidgetArea, frame.pane);
    for (const char* command : {"Tools", "Status Bar", "Black Style"}) Trigger(frame, command);
    QApplication::processEvents();
    wave_place = active->parentWidget()->geometry();
    Trigger(frame, "Exit");
    EXPECT_EQ(program.GetSettings().GetInt("ApplicationLook", 0), 301);
  }
  ApplySkin(Skin::kBlue);
  SampleProgram program;
  SampleFrame& frame = *program.frame;
  ASSERT_EQ(frame.Views().size(), 2U);
  EXPECT_EQ(frame.ActiveView()->windowTitle(), "Other kind");
  EXPECT_TRUE(WaitFor([&] { return frame.ActiveView()->parentWidget()->geometry() == wave_place; }));
  EXPECT_EQ(frame.dockWidgetArea(frame.pane), Qt::LeftDockWidgetArea);
  EXPECT_FALSE(frame.tools->isVisible() || frame.statusBar()->isVisible() || FindAction(frame, "tools").isChecked());
  EXPECT_EQ(QApplication::palette().window(), SkinPalette(Skin::kBlack).window());
}

TEST(MainWindow, TabsKeepTheirOrderAndTheActiveOneAndNeverClose) {
  using Layout = MdiMainWindow::ViewLayout;
  const auto tabs = [](const SampleFrame& frame) {
    const QTabBar& bar = Find<QTabBar>(frame);
    QStringList texts;
    for (int index = 0; index < bar.count(); ++index) texts << bar.tabText(index);
    return texts;
  };
  {
    SampleProgram program(ProgramInfo::Instances::kAny, Layout::kTabs);
    SampleFrame& frame = *program.frame;
    frame.OpenView("One");
    QWidget* other = frame.OpenView("Other kind");
    frame.OpenView("One");
    EXPECT_TRUE(frame.views_menu->menuAction()->isVisible());
    frame.ActivateView(other);
    EXPECT_FALSE(frame.views_menu->menuAction()->isVisible()) << "a menu of another kind of view";
    EXPECT_EQ(frame.windowTitle(), "Other kind - Sample");
    other->parentWidget()->close();
    QTest::keySequence(&frame, QKeySequence::Close);
    EXPECT_EQ(frame.Views().size(), 3U);
    EXPECT_EQ(frame.ActiveView(), other);
    EXPECT_FALSE(FindAction(frame, "cascade").isEnabled());
    Trigger(frame, "Exit");
  }
  SampleProgram program(ProgramInfo::Instances::kAny, Layout::kTabs);
  SampleFrame& frame = *program.frame;
  EXPECT_THAT(tabs(frame), ElementsAre("One", "Other kind", "One"));
  ASSERT_NE(frame.ActiveView(), nullptr);
  EXPECT_EQ(frame.ActiveView(), frame.Views()[1]);
  EXPECT_EQ(Find<QTabBar>(frame).currentIndex(), 1);
  EXPECT_FALSE(frame.views_menu->menuAction()->isVisible());
  frame.ActivateView(frame.Views()[2]);
  EXPECT_TRUE(frame.views_menu->menuAction()->isVisible());
}

/// A program that lives elsewhere, such as in the tray, and counts the requests to show itself.
struct HiddenFrame : MainWindow {
  explicit HiddenFrame(Application& application) : MainWindow(application) {
    KeepHidden();
    AddCommand({"count", "Count"}, [this] { ++counted; });
  }
  void BringToFront() override { ++shown; }
  int counted = 0;
  int shown = 0;
};

struct HiddenProgram : Application {
  HiddenProgram() : Application({.name = "Brasko", .title = "Hidden", .window_class = "CHiddenFrame"}) {}
  std::unique_ptr<MainWindow> CreateMainFrame() override { return std::make_unique<HiddenFrame>(*this); }
};

TEST(MainWindow, AHiddenWindowStaysHiddenAndShowsItselfItsOwnWay) {
  HiddenProgram program;
  const std::unique_ptr<MainWindow> window = program.Start();
  auto& frame = static_cast<HiddenFrame&>(*window);
  QApplication::processEvents();
  EXPECT_FALSE(frame.isVisible());
  EXPECT_TRUE(frame.IsKeptHidden());
  Trigger(frame, "Count");
  EXPECT_EQ(frame.counted, 1);

  EXPECT_TRUE(Presence::RequestShow("CHiddenFrame"));
  EXPECT_TRUE(WaitFor([&] { return frame.shown == 1; }));
  EXPECT_FALSE(frame.isVisible());
  bool closed = false;
  QObject::connect(&frame, &MainWindow::Closed, [&] { closed = true; });
  Trigger(frame, "Exit");
  EXPECT_TRUE(closed);
}

TEST(MainWindow, DamagedLayoutGivesTheDefaults) {
  {
    IniSettings settings(ConfigDirectory() / "Halvard.ini");
    settings.SetInt("ApplicationLook", 305);
    settings.SetList("DockState", {"AAAA/wAAAAD9", "1"});
    settings.SetList("Views", {"", "normal 1", "normal 0 0 1 1 Unknown", "normal nan 9e99 -1 x One"});
  }
  SampleProgram program;
  EXPECT_EQ(program.CurrentSkin(), Skin::kSilver);
  ASSERT_EQ(program.frame->Views().size(), 1U);
  EXPECT_FALSE(program.frame->ActiveView()->visibleRegion().isEmpty());
}

TEST(MainWindow, OverlongSettingsAndAFailedSaveAreReported) {
  const std::filesystem::path file = ConfigDirectory() / "Halvard.ini";
  {
    IniSettings settings(file);
    settings.SetInt("ApplicationLook", 302);
  }
  std::filesystem::resize_file(file, std::uint64_t{2} << 30);
  DialogScript dialogs;
  std::optional<ReadOnlyTree> read_only;
  {
    SampleProgram program;
    const QStringList messages = dialogs.TakeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0].startsWith(QString("The settings file \"%1\" is 2147483648 bytes long").arg(PathText(file))));
    EXPECT_EQ(program.CurrentSkin(), Skin::kSilver);
    Trigger(*program.frame, "Black Style");
    read_only.emplace(ConfigDirectory());
  }
  read_only.reset();
  EXPECT_THAT(dialogs.TakeMessages(),
              ElementsAre(QString("The settings could not be saved, and the next start finds those that were saved "
                                  "before.\nCannot write \"%1\": Permission denied")
                              .arg(PathText(file))));
  EXPECT_EQ(std::filesystem::file_size(ConfigDirectory() / "Halvard.ini.too-long"), std::uint64_t{2} << 30);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(MainWindow, HelpCommandsSayWhatFailed) {
  SampleProgram program;
  DialogScript dialogs;
  dialogs.Then([](QDialog& about) {
    EXPECT_EQ(about.windowTitle(), "About Sample");
    EXPECT_EQ(Find<QLabel>(about, "version").text(), QString("Halvard<%1>").arg(product::kVersion));
  });
  Trigger(*program.frame, "about");
  Trigger(*program.frame, "User Guide");
  OpenUserGuide(program.frame.get(), {});
  OpenWebPage(program.frame.get(), {});
  EXPECT_THAT(dialogs.TakeMessages(),
              ElementsAre(QString("Open file failed ") + (ProgramDirectory() / "User Guide/Missing.pdf").c_str(),
                          QString((ProgramDirectory() / "User Guide").c_str()) + " Open specify directory failed!",
                          "Open Web Page Failed"));
  EXPECT_EQ(StartProgram("missing"), std::errc::no_such_file_or_directory);

  OpenUserGuide(program.frame.get(), {}, false);
  EXPECT_THAT(dialogs.TakeMessages(),
              ElementsAre(QString("Open specify directory failed! ") + (ProgramDirectory() / "User Guide").c_str()));
}

TEST(MainWindow, AStartedProgramInheritsNoOpenFile) {
  const TempFolder folder;
  const std::filesystem::path script = folder.Write("lister", "#!/bin/sh\nls /proc/$$/fd > \"$0.fds\"\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  // As a library might open a device, without asking that it be closed on execution.
  const int device = open(script.c_str(), O_RDONLY);
  ASSERT_GE(device, 0);
  EXPECT_EQ(StartProgramAt(script), std::error_code());
  const std::filesystem::path listed = folder / "lister.fds";
  ASSERT_TRUE(WaitFor([&] { return Contents(listed).find('\n') != std::string::npos; }));
  std::istringstream descriptors(Contents(listed));
  for (std::string descriptor; descriptors >> descriptor;) EXPECT_NE(descriptor, std::to_string(device));
  close(device);
}

TEST(MainWindow, WebPagesThatTheDesktopCannotOpenAreReported) {
  SampleProgram program;
  DialogScript dialogs;
  {
    const DesktopOpener desktop;
    OpenWebPage(program.frame.get(), "https://example.test/guide");
    OpenWebPage(program.frame.get(), "https://refused.test/");
    EXPECT_TRUE(WaitFor([&] { return dialogs.HasMessages() && DesktopOpener::Idle(); }));
    EXPECT_THAT(dialogs.TakeMessages(), ElementsAre("Open Web Page Failed"));
    EXPECT_EQ(desktop.Log(), "https://example.test/guide\n");
  }
  const DesktopOpener none(DesktopOpener::kMissing);
  OpenWebPage(program.frame.get(), "https://example.test/guide");
  EXPECT_TRUE(WaitFor([&] { return dialogs.HasMessages(); }));
  EXPECT_THAT(dialogs.TakeMessages(), ElementsAre("Open Web Page Failed"));
}

// An opener that waits for its viewer, as a desktop without its own opener does, is neither waited for nor reported.
TEST(MainWindow, AWebPageThatIsSlowToOpenIsNotReported) {
  SampleProgram program;
  DialogScript dialogs;
  const TempFolder openers;
  const std::filesystem::path release = openers / "release";
  const auto running = [] {
    QList<QProcess*> live = QCoreApplication::instance()->findChildren<QProcess*>();
    live.removeIf([](const QProcess* opener) { return opener->state() == QProcess::NotRunning; });
    return live.size();
  };
  const std::filesystem::path script =
      openers.Write("xdg-open", "#!/bin/sh\nPATH=/usr/bin:/bin\ntouch \"$0.started\"\nfor i in $(seq 300); do [ -e '" +
                                    release.string() + "' ] && exit 0; sleep 0.1; done\nexit 5\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", openers.Path().c_str());
  OpenWebPage(program.frame.get(), "https://example.test/guide");
  qputenv("PATH", path);

  EXPECT_EQ(running(), 1) << "the command waited for its opener";
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(openers / "xdg-open.started"); }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(dialogs.HasMessages());
  openers.Write("release", "");
  EXPECT_TRUE(WaitFor([&] { return running() == 0; }));
  EXPECT_FALSE(dialogs.HasMessages());
}

/// The contrast ratio of the web's accessibility guidelines.
double Contrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& colour) {
    const auto linear = [](double part) { return std::pow((part + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF()) + 0.05;
  };
  return std::max(luminance(a), luminance(b)) / std::min(luminance(a), luminance(b));
}

TEST(Skins, DifferAndAreLegible) {
  using enum QPalette::ColorRole;
  std::set<QRgb> windows;
  for (int skin = 0; skin < kSkinCount; ++skin) {
    const QPalette palette = SkinPalette(static_cast<Skin>(skin));
    windows.insert(palette.window().color().rgb());
    for (const auto& [ink, paper] : {std::pair{WindowText, Window},
                                     {Text, Base},
                                     {Text, AlternateBase},
                                     {ButtonText, Button},
                                     {HighlightedText, Highlight},
                                     {Link, Window}}) {
      EXPECT_GE(Contrast(palette.color(ink), palette.color(paper)), 4.5) << "skin " << skin << ", role " << ink;
    }
  }
  EXPECT_EQ(windows.size(), std::size_t{kSkinCount});
}

}  // namespace
}  // namespace korvane::test
