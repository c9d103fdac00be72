// The program as it is shipped: in a process of its own, on an X server with a window manager, on the real libusb.

#include <gmock/gmock.h>

#include <QProcess>

#include "panes/qt_text.h"
#include "platform/paths.h"
#include "tests/support/locations.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::lumet {
namespace {

using namespace test;

class RealProgram : public testing::Test {
 protected:
  void SetUp() override {
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(WaitFor([&] { return server_.canReadLine(); }));
    environment_.insert("DISPLAY", ':' + server_.readLine().trimmed());
    environment_.insert("QT_QPA_PLATFORM", "xcb");
    environment_.insert("LSAN_OPTIONS", "detect_leaks=0");  // the X libraries keep their caches
    ASSERT_TRUE(WaitFor([&] {
      if (manager_.state() == QProcess::NotRunning) Start(manager_, "openbox", {});
      return !Output("wmctrl", {"-m"}).isEmpty();
    }));
  }

  void TearDown() override {
    for (QProcess* process : {&second_, &program_, &manager_, &server_}) {
      process->terminate();
      process->waitForFinished();
    }
  }

  void Start(QProcess& process, const QString& program, const QStringList& arguments) const {
    process.setProcessEnvironment(environment_);
    process.start(program, arguments);
  }

  QString Output(const QString& program, const QStringList& arguments) const {
    QProcess process;
    Start(process, program, arguments);
    process.waitForFinished();
    return process.readAllStandardOutput().trimmed();
  }
  QString Xdotool(const QString& command) const { return Output("xdotool", command.split(' ')); }

  QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
  QProcess server_;
  QProcess manager_;
  QProcess program_;
  QProcess second_;
};

TEST_F(RealProgram, StartsWithABoardYieldsToASecondStartAndKeepsItsSettings) {
  // Started from the folder of a desktop entry's working directory.
  program_.setWorkingDirectory("/");
  Start(program_, PathText(ProgramPath("boardsim")), {"--board", "Ombe210B", "--", PathText(ProgramPath("Lumet"))});
  ASSERT_TRUE(WaitFor([&] { return Xdotool("getactivewindow getwindowname").startsWith("Oscilloscope - "); }));
  const QString window = Xdotool("getactivewindow");

  Xdotool("windowminimize " + window);
  Start(second_, PathText(ProgramPath("Lumet")), {});
  ASSERT_TRUE(second_.waitForFinished());
  EXPECT_EQ(second_.exitCode(), 0);
  EXPECT_TRUE(WaitFor([&] { return Xdotool("getactivewindow") == window; })) << "the first comes to the front";

  Xdotool("key ctrl+q");
  ASSERT_TRUE(program_.waitForFinished());
  EXPECT_EQ(program_.exitCode(), 0) << program_.readAllStandardError().toStdString();
  const std::string settings = Contents(ConfigDirectory() / "Lumet.ini");
  EXPECT_THAT(settings, testing::HasSubstr("View_Slider_Time"));
}

}  // namespace
}  // namespace korvane::lumet
