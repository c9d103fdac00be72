// The program as it is shipped: in a process of its own, on an X server with a window manager, on the real libusb.

#include <gmock/gmock.h>

#include <csignal>
#include <fstream>

#include "logicmng/files/logic_convert.h"
#include "panes/qt_text.h"
#include "platform/paths.h"
#include "tests/support/locations.h"
#include "tests/support/qt/real_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::logic {
namespace {

using namespace test;

// The tick box "Channel Control" in the capture pane, with the window at its first size.
constexpr QPoint kCaptureBox(36, 144);
constexpr char kTitle[] = "Logic Analyzer - Logic Analyzer";

class RealProgram : public RealProgramTest {
 protected:
  int VisibleWindows() const { return VisibleWindowsOf("Logic"); }
  /// Clicks the tick box until the board has been told to start: the box does nothing until the board is listed. The
  /// capture that a tick starts holds its modal dialog open until it ends, and the main window takes no click
  /// meanwhile: a click again, sent only while the board has not heard of the start, reaches the program while that
  /// dialog is open.
  [[nodiscard]] bool StartCapture(const QString& window) const {
    return ClickUntil(
        window, kCaptureBox, [&] { return Log().find("8 255 2 ") != std::string::npos; }, std::chrono::seconds(3));
  }
  std::string Log() const {
    std::ifstream file(log_);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  TempFolder folder_;
  std::filesystem::path log_ = folder_.Path() / "commands.log";
};

TEST_F(RealProgram, CapturesFromABoardFromAnyFolderAndASecondStartRaisesTheFirst) {
  program_.setWorkingDirectory("/");  // as a desktop entry starts it
  x_.Start(program_, PathText(ProgramPath("boardsim")),
           {"--board", "Ombe205B", "--do", ToQString("log 1 " + log_.string()), "--", PathText(ProgramPath("Logic"))});
  const QString window = WaitForActiveWindow([](const QString& name) { return name == kTitle; });
  ASSERT_FALSE(window.isEmpty()) << program_.readAllStandardError().toStdString();

  // Once the board is listed, the tick box starts a capture, which ends with a stop and leaves the board.
  ASSERT_TRUE(WaitFor([&] { return Log().find("identified") != std::string::npos; }));
  ASSERT_TRUE(StartCapture(window));
  EXPECT_TRUE(WaitFor([&] { return Log().find("8 255 16 ") != std::string::npos; }));
  ASSERT_TRUE(WaitFor([&] { return VisibleWindows() == 1; }));  // the capture's dialog has closed

  x_.Start(second_, PathText(ProgramPath("Logic")), {});
  EXPECT_TRUE(EndsCleanly(second_));
  EXPECT_EQ(VisibleWindows(), 1);

  Xdotool("windowactivate --sync " + window + " key ctrl+q");
  EXPECT_TRUE(EndsCleanly(program_));
}

TEST_F(RealProgram, KilledInMidCaptureHarmsNoFileAndStartsAgain) {
  // A file of an earlier capture, and the settings of a run that ended well.
  const std::filesystem::path saved = DefaultAppDirectory() / "Logic" / "earlier.logic";
  std::filesystem::create_directories(saved.parent_path());
  std::filesystem::copy_file(SourcePath("fuzz/corpus/logic_file_fuzzer/sixteen.logic"), saved);
  const std::string file_before = Contents(saved);
  x_.Start(program_, PathText(ProgramPath("Logic")), {});
  const QString first = WaitForActiveWindow([](const QString& name) { return name == kTitle; });
  ASSERT_FALSE(first.isEmpty());
  Xdotool("windowactivate --sync " + first + " key ctrl+q");
  ASSERT_TRUE(program_.waitForFinished());
  const std::string settings_before = Contents(ConfigDirectory() / "Logic.ini");
  ASSERT_FALSE(settings_before.empty());

  // The board falls silent after two chunks, so that the capture stays under way until it is killed.
  x_.Start(program_, PathText(ProgramPath("boardsim")),
           {"--board", "Ombe205B", "--do", ToQString("log 1 " + log_.string()), "--do", "stall 1 after 131072", "--",
            PathText(ProgramPath("Logic"))});
  const QString window = WaitForActiveWindow([](const QString& name) { return name == kTitle; });
  ASSERT_FALSE(window.isEmpty());
  ASSERT_TRUE(WaitFor([&] { return Log().find("identified") != std::string::npos; }));
  ASSERT_TRUE(StartCapture(window));
  ASSERT_TRUE(WaitFor([&] { return VisibleWindows() == 2; }));  // the capture's dialog
  const int logic = ProcessOf(window);
  ASSERT_GT(logic, 0);
  ASSERT_EQ(kill(logic, SIGKILL), 0);
  ASSERT_TRUE(program_.waitForFinished());

  EXPECT_EQ(Contents(saved), file_before);
  const Result<LoadedLogicFile> loaded = AdvNLogicFileLoad::Load(saved);
  EXPECT_TRUE(loaded) << loaded.Message();
  EXPECT_EQ(Contents(ConfigDirectory() / "Logic.ini"), settings_before);

  // The dead one leaves nothing that keeps the next from starting.
  x_.Start(program_, PathText(ProgramPath("Logic")), {});
  const QString again =
      WaitForActiveWindow([&](const QString& name) { return VisibleWindows() == 1 && name == kTitle; });
  ASSERT_FALSE(again.isEmpty());
  Xdotool("windowactivate --sync " + again + " key ctrl+q");
  EXPECT_TRUE(EndsCleanly(program_));
}

}  // namespace
}  // namespace korvane::logic
