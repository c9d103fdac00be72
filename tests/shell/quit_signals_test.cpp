#include "shell/quit_signals.h"

#include <gmock/gmock.h>

#include <QProcess>

#include "panes/qt_text.h"
#include "platform/paths.h"
#include "shell/presence.h"
#include "tests/support/locations.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

sighandler_t Disposition(int number) {
  struct sigaction action {};
  sigaction(number, nullptr, &action);
  return action.sa_handler;
}

TEST(QuitSignals, BringEachSignalToTheEventLoopAndLeaveIgnoredOnesAlone) {
  const sighandler_t hang_up = signal(SIGHUP, SIG_IGN);
  std::vector<sighandler_t> before;
  before.reserve(std::size(QuitSignals::kSignals));
  for (const int number : QuitSignals::kSignals) before.push_back(Disposition(number));
  {
    QuitSignals quit;
    std::vector<int> received;
    QObject::connect(&quit, &QuitSignals::QuitRequested, [&](int number) { received.push_back(number); });
    EXPECT_EQ(Disposition(SIGHUP), SIG_IGN);
    EXPECT_NE(Disposition(SIGINT), SIG_DFL);
    raise(SIGTERM);
    raise(SIGINT);
    EXPECT_TRUE(WaitFor([&] { return received.size() == 2; }));
    EXPECT_THAT(received, testing::ElementsAre(SIGTERM, SIGINT));
    EXPECT_EQ(Disposition(SIGTERM), SIG_DFL) << "a second one ends a close that hangs";
  }
  std::vector<sighandler_t> after;
  after.reserve(std::size(QuitSignals::kSignals));
  for (const int number : QuitSignals::kSignals) after.push_back(Disposition(number));
  EXPECT_EQ(after, before);
  signal(SIGHUP, hang_up);
}

TEST(QuitSignals, EndEachProgramAsItsWindowsCloseButtonDoes) {
  const struct {
    QString program;
    QString window_class;
  } programs[] = {
      {"Halvard", "CKorvaneHalvardFrame"}, {"Pellan", "CKorvanePellanFrame"}, {"window", "CKorvaneWindowFrame"}};
  for (const auto& [program, window_class] : programs) {
    QProcess process;
    process.start(PathText(ProgramPath(ToPath(program))), {});
    ASSERT_TRUE(WaitFor([&] { return Presence::IsRunning(window_class); })) << program.toStdString();
    kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_NE(Contents(ConfigDirectory() / ToPath(program + ".ini")).find("WindowGeometry"), std::string::npos)
        << program.toStdString() << " saved its layout";
  }
}

}  // namespace
}  // namespace korvane::test
