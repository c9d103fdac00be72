// The program as it is shipped: in a process of its own, on an X server with a window manager, on the real libusb.

#include <gmock/gmock.h>

#include <QPoint>
#include <QProcess>
#include <csignal>

#include "panes/qt_text.h"
#include "platform/paths.h"
#include "shell/ini_settings.h"
#include "tests/support/locations.h"
#include "tests/support/qt/real_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::sweep {
namespace {

using namespace test;

// The button "Sweep", in the window at its first size.
constexpr QPoint kSweepButton(30, 108);
constexpr const char* kTitle = "Frequency Characteristic - Sweeper";

class RealProgram : public RealProgramTest {
 protected:
  /// As from a desktop entry, in the root folder.
  void Start(QProcess& process, const QString& program, const QStringList& arguments) const {
    process.setWorkingDirectory("/");
    x_.Start(process, program, arguments);
  }
  QStringList Windows() const { return WindowsNamed(QString("^%1$").arg(kTitle)); }
};

TEST_F(RealProgram, SweepsASimulatedBoardBesideASecondInstanceAndKeepsTheBoardsValues) {
  const std::filesystem::path ini = ConfigDirectory() / "Sweep.ini";
  {
    // Written when it goes, before the program reads the file: left to the event loop, the write could come after.
    IniSettings settings(ini);
    settings.SetInt("Ombe210B(11)_Sweep_StartFreq", 1000);
    settings.SetInt("Ombe210B(11)_Sweep_StopFreq", 4000);
    settings.SetInt("Ombe210B(11)_Sweep_StepFreq", 1000);
  }
  TempFolder folder;
  const std::filesystem::path log = folder / "commands.log";
  Start(program_, PathText(ProgramPath("boardsim")),
        {"--board", "Ombe210B", "--do", "log 1 " + PathText(log), "--", PathText(ProgramPath("Sweep"))});
  ASSERT_TRUE(WaitFor([&] { return Windows().size() == 1; }));
  const QString window = Windows().front();

  // A second start opens a second window.
  Start(second_, PathText(ProgramPath("Sweep")), {});
  ASSERT_TRUE(WaitFor([&] { return Windows().size() == 2; }));
  second_.terminate();
  EXPECT_TRUE(EndsCleanly(second_));

  // The board is taken once it is ready. The generator steps from frequency to frequency.
  const auto frequencies = [&] {
    const std::string commands = Contents(log);
    int count = 0;
    for (std::size_t at = commands.find("\n1 1 66 "); at != std::string::npos;
         at = commands.find("\n1 1 66 ", at + 1)) {
      ++count;
    }
    return count;
  };
  // The button is a toggle, and the board hears of a start only after the program has dealt with the click.
  ASSERT_TRUE(ClickUntilTaken(
      window, "Sweep", kSweepButton, [&] { return frequencies() >= 2; }, std::chrono::seconds(30)));

  // Quit in the middle of it.
  const int pid = ProcessOf(window);
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  ASSERT_TRUE(EndsCleanly(program_));
  const std::string kept = Contents(ini);
  EXPECT_NE(kept.find("Ombe210B%2811%29_Sweep_StartFreq=1000"), std::string::npos) << kept;
  EXPECT_NE(kept.find("Sweep_disp_phase=1"), std::string::npos);
  const std::string commands = Contents(log);
  EXPECT_NE(commands.rfind("1 255 16 0"), std::string::npos) << commands.substr(commands.size() - 400);
}

}  // namespace
}  // namespace korvane::sweep
