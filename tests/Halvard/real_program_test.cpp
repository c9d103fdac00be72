// The program as it is shipped: in a process of its own, on an X server with a window manager, on the real libusb.

#include <gmock/gmock.h>

#include <QProcess>
#include <csignal>

#include "panes/qt_text.h"
#include "platform/paths.h"
#include "shell/ini_settings.h"
#include "tests/support/locations.h"
#include "tests/support/qt/real_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"
#include "wavefile/convert/file_load.h"

namespace korvane::halvard {
namespace {

using namespace test;

// In the source pane, with the window at its first size.
constexpr QPoint kSelector(1100, 82);
constexpr QPoint kGroupName(1040, 156);  // "Channel Control": a click on a list row would open the list

class RealProgram : public RealProgramTest {
 protected:
  void ClickAndPress(QPoint point, const QString& keys) const {
    Xdotool(QString("mousemove --window %1 %2 %3 click 1 key --delay 50 %4")
                .arg(window_)
                .arg(point.x())
                .arg(point.y())
                .arg(keys));
  }

  /// Starts Halvard with a board, and records its first channel until there are a few files.
  void RecordFromBoard(int frames) {
    IniSettings(ConfigDirectory() / "Halvard.ini").SetInt("Osc_Capture_Num", frames);
    x_.Start(program_, PathText(ProgramPath("boardsim")),
             {"--board", "Ombe210B", "--", PathText(ProgramPath("Halvard"))});
    window_ = WaitForActiveWindow([](const QString& name) { return name.startsWith("Wave - "); });
    ASSERT_FALSE(window_.isEmpty());

    // The board takes over when it is ready. Leaving it saves its settings, and that can be seen from outside.
    ASSERT_TRUE(WaitFor([&] {
      ClickAndPress(kSelector, "Home Return");
      return Contents(ConfigDirectory() / "Halvard.ini").find("Ombe210B") != std::string::npos;
    }));
    ClickAndPress(kSelector, "End Return");
    ClickAndPress(kGroupName, "Home Down Down space");  // "CH1"

    // A click into the grid could open an editor, which would take the keys. And keys that arrive while the menu is
    // still opening go to the window beneath it, so "Capture" waits for the menu.
    ASSERT_TRUE(WaitFor([&] {
      Xdotool("key Escape alt+c");
      return WaitFor([&] { return VisibleWindows() > 1; }, std::chrono::seconds(2));
    }));
    Xdotool("key Return");
    ASSERT_TRUE(WaitFor([] { return Recordings().size() >= 5; }));
  }

  int VisibleWindows() const { return VisibleWindowsOf("Halvard"); }

  static std::vector<std::filesystem::path> Recordings() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : ListDirectory(DefaultAppDirectory() / "Oscilloscope")) {
      if (HasExtension(entry, "osc")) files.push_back(entry);
    }
    return files;
  }

  QString window_;
};

TEST_F(RealProgram, RecordsASimulatedBoardAndQuitsCleanly) {
  ASSERT_NO_FATAL_FAILURE(RecordFromBoard(5));
  Xdotool("key ctrl+q");
  ASSERT_TRUE(EndsCleanly(program_));

  ASSERT_EQ(Recordings().size(), 5U);
  EXPECT_TRUE(AdvNFileLoad::LoadFrame(Recordings().back(), [](WaveUpdateMsg& frame) {
    const WaveChannelInfo& channel = *frame.channels.begin();
    EXPECT_EQ(frame.bits_per_sample, 8);
    EXPECT_NEAR((channel.measured.maximum - channel.measured.minimum) * channel.calibration.gain, 2.0, 0.4)
        << "the board's sine of 1 V peak";
    return true;
  }));
}

TEST_F(RealProgram, KilledWhileRecordingLeavesOnlyWholeFiles) {
  ASSERT_NO_FATAL_FAILURE(RecordFromBoard(5000));
  const int pid = ProcessOf(window_);
  ASSERT_GT(pid, 0);
  kill(pid, SIGKILL);
  ASSERT_TRUE(program_.waitForFinished());
  for (const auto& file : Recordings()) {
    EXPECT_EQ(AdvNFileLoad::LoadFrame(file, [](WaveUpdateMsg&) { return true; }).Message(), "");
  }
}

TEST_F(RealProgram, EndsInOrderOnSigtermEvenWithADialogOpen) {
  ASSERT_NO_FATAL_FAILURE(RecordFromBoard(5000));
  ASSERT_TRUE(WaitFor([&] {
    Xdotool("key Escape alt+h");
    return WaitFor([&] { return VisibleWindows() > 1; }, std::chrono::seconds(2));
  }));
  Xdotool("key Return");  // "About", which is modal and has the program's title
  ASSERT_TRUE(WaitFor([&] { return !WindowsNamed(R"(^Oscilloscope/Spectrum Analyzer\(Professional\)$)").isEmpty(); }));
  const int pid = ProcessOf(window_);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(Contents(ConfigDirectory() / "Halvard.ini").find("WindowGeometry"), std::string::npos);

  kill(pid, SIGTERM);
  ASSERT_TRUE(EndsCleanly(program_));
  EXPECT_NE(Contents(ConfigDirectory() / "Halvard.ini").find("WindowGeometry"), std::string::npos);
  for (const auto& file : Recordings()) {
    EXPECT_EQ(AdvNFileLoad::LoadFrame(file, [](WaveUpdateMsg&) { return true; }).Message(), "");
  }
}

}  // namespace
}  // namespace korvane::halvard
