#include "shell/presence.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QProcess>
#include <QTimer>

#include "panes/qt_text.h"
#include "shell/product.h"
#include "tests/shell/sample_program.h"
#include "tests/support/locations.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using enum ProgramInfo::Instances;

TEST(Presence, SecondStartRaisesTheFirstUnlessSeveralAreAllowed) {
  SampleProgram first(kOneUnlessAllowed);
  first.frame->showMinimized();
  EXPECT_EQ(SampleProgram(kOneUnlessAllowed).frame, nullptr);
  EXPECT_TRUE(WaitFor([&] { return !first.frame->isMinimized(); }));

  first.SetAllowsMultipleStart(true);
  QApplication::processEvents();
  EXPECT_NE(SampleProgram(kOneUnlessAllowed).frame, nullptr);
  EXPECT_EQ(SampleProgram(kOne).frame, nullptr);
}

TEST(Presence, CloseRequestCancelsAnOpenDialogFirst) {
  SampleProgram program;
  QDialog dialog(program.frame.get());
  QTimer::singleShot(0, [] { EXPECT_TRUE(Presence::RequestClose("CSampleFrame")); });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_TRUE(WaitFor([&] { return !program.frame->isVisible(); }));
}

TEST(Presence, CarriesDataToItsReceiverOnly) {
  EXPECT_FALSE(Presence::SendData("CReceiver", "lost"));
  Presence receiver("CReceiver");
  ASSERT_TRUE(receiver.Announce(false));
  QByteArrayList received;
  QObject::connect(&receiver, &Presence::DataReceived, [&](const QByteArray& data) { received << data; });

  EXPECT_FALSE(Presence::IsRunning("CRec"));
  EXPECT_TRUE(Presence::IsRunning("CReceiver"));
  EXPECT_TRUE(Presence::SendData("CReceiver", "/a b/c.fdd"));
  EXPECT_TRUE(WaitFor([&] { return !received.isEmpty(); }));
  EXPECT_THAT(received, testing::ElementsAre("/a b/c.fdd"));

  const auto others = QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
  const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/korvane";
  EXPECT_FALSE(QFile::permissions(folder) & others);
  const QFileInfoList sockets = QDir(folder).entryInfoList({"CReceiver@*"}, QDir::System);
  ASSERT_EQ(sockets.size(), 1);
  EXPECT_FALSE(sockets[0].permissions() & others);
}

TEST(Presence, AProgramOnAnotherDisplayOfTheSameUserIsNeitherFoundNorYieldedTo) {
  const QByteArray display = qgetenv("DISPLAY");
  qputenv("DISPLAY", ":41");
  Presence first("CReceiver");
  ASSERT_TRUE(first.Announce(true));
  qputenv("DISPLAY", ":42");
  EXPECT_FALSE(Presence::IsRunning("CReceiver"));
  EXPECT_FALSE(Presence::RequestClose("CReceiver"));
  Presence second("CReceiver");
  EXPECT_TRUE(second.Announce(true));
  qputenv("DISPLAY", ":41");
  EXPECT_TRUE(Presence::IsRunning("CReceiver"));
  if (display.isNull()) {
    qunsetenv("DISPLAY");
  } else {
    qputenv("DISPLAY", display);
  }
}

TEST(Presence, OneOfSimultaneousStartsStaysAndACrashFreesThePlace) {
  const QString window_class = "CKorvaneHalvardFrame";
  std::array<QProcess, 4> starts;
  const auto running = [&] { return std::ranges::count(starts, QProcess::Running, &QProcess::state); };
  for (QProcess& start : starts) start.start(PathText(ProgramPath("Halvard")), {});
  for (QProcess& start : starts) ASSERT_TRUE(start.waitForStarted());
  ASSERT_TRUE(WaitFor([&] { return running() == 1 && Presence::IsRunning(window_class); }));

  for (QProcess& start : starts) start.kill();
  ASSERT_TRUE(WaitFor([&] { return running() == 0; }));
  EXPECT_FALSE(Presence::IsRunning(window_class));

  starts[0].start(PathText(ProgramPath("Halvard")), {});
  ASSERT_TRUE(WaitFor([&] { return Presence::RequestClose(window_class); }));
  ASSERT_TRUE(starts[0].waitForFinished());
  EXPECT_EQ(starts[0].exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(starts[0].exitCode(), 0) << starts[0].readAllStandardError().toStdString();
}

TEST(Program, AnswersItsCommandLineAlsoWithoutADisplay) {
  const struct {
    QStringList arguments;
    QString display;
    int exit_code;
    QString output;
    QString errors;
  } cases[] = {
      {{"--version"}, "", 0, QString("Halvard %1\n").arg(product::kVersion), ""},
      {{}, "", 1, "", "Halvard needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set.\n"},
      {{"--bogus"}, "", 1, "", "Halvard: Unknown option 'bogus'.\n"},
      {{}, ":65000", 1, "", "Halvard cannot open the display :65000.\n"},
  };
  for (const auto& [arguments, display, exit_code, output, errors] : cases) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    if (!display.isEmpty()) environment.insert("DISPLAY", display);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(PathText(ProgramPath("Halvard")), arguments);
    ASSERT_TRUE(program.waitForFinished());
    EXPECT_EQ(program.exitCode(), exit_code) << arguments.join(' ').toStdString();
    EXPECT_EQ(program.readAllStandardOutput(), output);
    EXPECT_EQ(program.readAllStandardError(), errors);
  }
}

}  // namespace
}  // namespace korvane::test
