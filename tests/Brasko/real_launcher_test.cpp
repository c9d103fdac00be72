// The launcher as it is shipped: in a process of its own, on an X server with a window manager, on the real libusb,
// starting the real programs beside it.

#include <gmock/gmock.h>

#include <QImage>
#include <QRect>
#include <csignal>
#include <fstream>

#include "panes/qt_text.h"
#include "platform/paths.h"
#include "shell/ini_settings.h"
#include "shell/presence.h"
#include "shell/product.h"
#include "tests/support/locations.h"
#include "tests/support/qt/real_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::brasko {
namespace {

using namespace test;

/// The launcher runs in `program_`, a program started by hand in `second_`.
class RealLauncher : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    // The programs find only those on their own display, so the test asks as one of them.
    qputenv("DISPLAY", x_.Environment().value("DISPLAY").toUtf8());
  }
  void TearDown() override {
    RealProgramTest::TearDown();
    // What the launcher started is not its child.
    (void)Presence::RequestClose("CKorvaneHalvardFrame");
    EXPECT_TRUE(WaitFor([] { return !Presence::IsRunning("CKorvaneHalvardFrame"); }));
    if (display_.isNull()) {
      qunsetenv("DISPLAY");
    } else {
      qputenv("DISPLAY", display_);
    }
  }

  /// Under boardsim, from the folder that a desktop entry starts in. The board is one that Halvard leaves alone, so
  /// that the launcher has it to itself.
  void StartLauncher() {
    program_.setWorkingDirectory("/");
    x_.Start(program_, PathText(ProgramPath("boardsim")),
             {"--board", "Pard-R", "--control", PathText(control_), "--", PathText(ProgramPath("Brasko"))});
  }
  void Control(const std::string& line) const { std::ofstream(control_) << line << '\n'; }

  int VisibleWindows(const QString& title) const { return static_cast<int>(WindowsNamed(title).size()); }
  /// The one visible window of that title. xdotool can come back empty-handed while another window goes, as a plug
  /// alert does, so it looks again until it finds it; so does BarFrame().
  QString OnlyWindow(const QString& title) const {
    QString window;
    EXPECT_TRUE(WaitFor([&] {
      window = x_.Output("xdotool", {"search", "--onlyvisible", "--name", title});
      return !window.isEmpty() && !window.contains('\n');
    })) << title.toStdString();
    return window;
  }
  QString BarWindow() const { return OnlyWindow(R"(^Brasko\()"); }
  /// The bar on the screen, the caption included.
  QRect BarFrame() const {
    QRect frame;
    EXPECT_TRUE(WaitFor([&] {
      frame = QRect();
      for (const QString& line : x_.Xdotool("getwindowgeometry --shell " + BarWindow()).split('\n')) {
        const int value = line.section('=', 1).toInt();
        if (line.startsWith("X=")) frame.moveLeft(value);
        if (line.startsWith("Y=")) frame.moveTop(value);
        if (line.startsWith("WIDTH=")) frame.setWidth(value);
        if (line.startsWith("HEIGHT=")) frame.setHeight(value);
      }
      return !frame.isEmpty();
    })) << "no frame of the bar";
    return frame;
  }
  /// What the bar's button of a program shows, counted from 0 in the order of the tray menu.
  QImage Button(int index) const {
    const std::filesystem::path picture = pictures_ / "screen.png";
    x_.Output("import", {"-window", "root", PathText(picture)});
    const QRect bar = BarFrame();
    constexpr int kSide = 42;
    constexpr int kMargin = 4;
    return QImage(PathText(picture))
        .copy(bar.left() + kMargin + index * kSide, bar.bottom() - kMargin - kSide + 1, kSide, kSide);
  }

  const TempFolder pictures_;
  const std::filesystem::path control_ = pictures_ / "bench";
  const QByteArray display_ = qgetenv("DISPLAY");
};

TEST_F(RealLauncher, WipesOldSettingsStartsTheChosenProgramTicksWhatRunsAnnouncesTheBoardAndClosesTheSuite) {
  IniSettings(ConfigDirectory() / "Lumet.ini").SetInt("ApplicationLook", 217);
  IniSettings(ConfigDirectory() / "Brasko.ini").SetText("version", "0.9");
  StartLauncher();
  ASSERT_TRUE(WaitFor([&] { return VisibleWindows("^Start Select$") == 1; }));
  EXPECT_FALSE(std::filesystem::exists(ConfigDirectory() / "Lumet.ini")) << "wiped before the question";
  const QString question = OnlyWindow("^Start Select$");
  x_.Xdotool("mousemove --window " + question + " 30 60 click 1 key Return");  // the professional oscilloscope
  ASSERT_TRUE(WaitFor([] { return Presence::IsRunning("CKorvaneHalvardFrame"); }));
  EXPECT_NE(Contents(ConfigDirectory() / "Brasko.ini").find(std::string("version=") + product::kVersion),
            std::string::npos);

  // The board that is there, and then the same board pulled out.
  EXPECT_TRUE(WaitFor([&] { return VisibleWindows("^Brasko$") == 1; }));
  EXPECT_TRUE(WaitFor([&] { return VisibleWindows("^Brasko$") == 0; }));
  Control("unplug 1");
  EXPECT_TRUE(WaitFor([&] { return VisibleWindows("^Brasko$") == 1; }));

  // The viewer, started by hand, lights its button until it crashes.
  ASSERT_TRUE(WaitFor([&] { return VisibleWindows(R"(^Brasko\()") == 1; }));
  EXPECT_THAT(x_.Output("xprop", {"-id", BarWindow(), "_NET_WM_STATE"}).toStdString(),
              testing::HasSubstr("_NET_WM_STATE_SKIP_TASKBAR"));
  x_.Xdotool("mousemove 10 700");
  const QImage idle = Button(6);
  x_.Start(second_, PathText(ProgramPath("window")), {});
  EXPECT_TRUE(WaitFor([&] { return Button(6) != idle; }));
  second_.kill();
  ASSERT_TRUE(second_.waitForFinished());
  EXPECT_TRUE(WaitFor([&] { return Button(6) == idle; }));

  // The close button of the bar, and "Exit App", which it offers first.
  const QRect bar = BarFrame();
  x_.Xdotool(QString("mousemove %1 %2 click 1").arg(bar.right() - 12).arg(bar.top() + 12));
  ASSERT_TRUE(WaitFor([&] { return VisibleWindows("^Desktop Float ToolBar$") == 1; }));
  x_.Xdotool("key Return");
  ASSERT_TRUE(EndsCleanly(program_));
  EXPECT_TRUE(WaitFor([] { return !Presence::IsRunning("CKorvaneHalvardFrame"); }));
  EXPECT_THAT(Contents(ConfigDirectory() / "Halvard.ini"), testing::HasSubstr("WindowGeometry")) << "closed normally";
  const std::string saved = Contents(ConfigDirectory() / "Brasko.ini");
  EXPECT_THAT(saved, testing::HasSubstr("framerecord=33108\n"));
  EXPECT_THAT(saved, testing::HasSubstr("dsipstartdlg=1\n"));
}

}  // namespace
}  // namespace korvane::brasko
