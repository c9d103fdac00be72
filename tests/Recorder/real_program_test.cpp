// The program as it is shipped: in a process of its own, on an X server with a window manager, on the real libusb.

#include <gmock/gmock.h>

#include <QProcess>

#include "panes/qt_text.h"
#include "platform/paths.h"
#include "tests/Recorder/program.h"
#include "tests/support/locations.h"
#include "tests/support/qt/x_session.h"
#include "tests/support/wait.h"

namespace korvane::recorder {
namespace {

using namespace test;

// "Start Record" in the property pane, with the window at its first size.
constexpr QPoint kRecordButton(1030, 111);

class RealProgram : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.Open()) << x_.Problem().toStdString(); }
  void TearDown() override {
    program_.terminate();
    program_.waitForFinished();
  }

  QString Xdotool(const QString& command) const { return x_.Xdotool(command); }

  XSession x_;
  QProcess program_;
};

TEST_F(RealProgram, RecordsASimulatedBoardFromItsButtonAndQuitsCleanly) {
  x_.Start(program_, PathText(ProgramPath("boardsim")),
           {"--board", "Ombe205X", "--", PathText(ProgramPath("Recorder"))});
  ASSERT_TRUE(WaitFor([&] { return Xdotool("getactivewindow getwindowname").startsWith("Data Recorder"); }));
  const QString window = Xdotool("getactivewindow");
  const std::filesystem::path folder = DefaultAppDirectory() / "Recorder";

  // The board is taken as soon as it is ready; until then the button does nothing.
  ASSERT_TRUE(WaitFor([&] {
    Xdotool(QString("mousemove --window %1 %2 %3 click 1").arg(window).arg(kRecordButton.x()).arg(kRecordButton.y()));
    return WaitFor([&] { return !Recordings(folder).empty(); }, std::chrono::seconds(2));
  }));
  // 1M samples of CH1 at 1 MHz, the first settings.
  const auto files = Recordings(folder);
  ASSERT_TRUE(WaitFor([&] { return OscByHand(files[0]).samples.size() == 1'048'576; }));
  Xdotool("key --window " + window + " ctrl+q");
  ASSERT_TRUE(program_.waitForFinished());
  EXPECT_EQ(program_.exitCode(), 0) << program_.readAllStandardError().toStdString();

  const OscByHand file(files[0]);
  ASSERT_TRUE(file.valid);
  ASSERT_EQ(file.channels.size(), 1);
  EXPECT_EQ(file.byte_count, 1'048'576);
  double peak = 0;
  for (const double volts : file.Volts(0)) peak = std::max(peak, std::abs(volts));
  EXPECT_NEAR(peak, 1.0, 0.15) << "the board's sine of 1 V peak";
}

}  // namespace
}  // namespace korvane::recorder
