// The program as it is shipped: in a process of its own, on an X server with a window manager, on the real libusb.

#include <gmock/gmock.h>

#include <QProcess>

#include "panes/qt_text.h"
#include "platform/paths.h"
#include "tests/support/locations.h"
#include "tests/support/qt/real_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::lumet {
namespace {

using namespace test;

using RealProgram = RealProgramTest;

TEST_F(RealProgram, StartsWithABoardYieldsToASecondStartAndKeepsItsSettings) {
  // From the working directory of a desktop entry.
  program_.setWorkingDirectory("/");
  x_.Start(program_, PathText(ProgramPath("boardsim")), {"--board", "Ombe210B", "--", PathText(ProgramPath("Lumet"))});
  const QString window = WaitForActiveWindow([](const QString& name) { return name.startsWith("Oscilloscope - "); });
  ASSERT_FALSE(window.isEmpty());

  Xdotool("windowminimize " + window);
  x_.Start(second_, PathText(ProgramPath("Lumet")), {});
  EXPECT_TRUE(EndsCleanly(second_));
  EXPECT_TRUE(WaitFor([&] { return Xdotool("getactivewindow") == window; })) << "the first comes to the front";

  Xdotool("key ctrl+q");
  ASSERT_TRUE(EndsCleanly(program_));
  EXPECT_THAT(Contents(ConfigDirectory() / "Lumet.ini"), testing::HasSubstr("View_Slider_Time"));
}

}  // namespace
}  // namespace korvane::lumet
