// The program as it is shipped: in a process of its own, on an X server with a window manager, on the real libusb.

#include <gmock/gmock.h>

#include <QProcess>

#include "panes/qt_text.h"
#include "platform/paths.h"
#include "tests/support/locations.h"
#include "tests/support/qt/x_session.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::lumet {
namespace {

using namespace test;

class RealProgram : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session_.Open()) << session_.Problem().toStdString(); }

  void TearDown() override {
    for (QProcess* process : {&second_, &program_}) {
      process->terminate();
      process->waitForFinished();
    }
  }

  XSession session_;
  QProcess program_;
  QProcess second_;
};

TEST_F(RealProgram, StartsWithABoardYieldsToASecondStartAndKeepsItsSettings) {
  // From the working directory of a desktop entry.
  program_.setWorkingDirectory("/");
  session_.Start(program_, PathText(ProgramPath("boardsim")),
                 {"--board", "Ombe210B", "--", PathText(ProgramPath("Lumet"))});
  ASSERT_TRUE(WaitFor([&] { return session_.Xdotool("getactivewindow getwindowname").startsWith("Oscilloscope - "); }));
  const QString window = session_.Xdotool("getactivewindow");

  session_.Xdotool("windowminimize " + window);
  session_.Start(second_, PathText(ProgramPath("Lumet")), {});
  ASSERT_TRUE(second_.waitForFinished());
  EXPECT_EQ(second_.exitCode(), 0);
  EXPECT_TRUE(WaitFor([&] { return session_.Xdotool("getactivewindow") == window; })) << "the first comes to the front";

  session_.Xdotool("key ctrl+q");
  ASSERT_TRUE(program_.waitForFinished());
  EXPECT_EQ(program_.exitCode(), 0) << program_.readAllStandardError().toStdString();
  EXPECT_THAT(Contents(ConfigDirectory() / "Lumet.ini"), testing::HasSubstr("View_Slider_Time"));
}

}  // namespace
}  // namespace korvane::lumet
