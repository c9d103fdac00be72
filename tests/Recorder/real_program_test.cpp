// The program as it is shipped: in a process of its own, on an X server with a window manager, on the real libusb.

#include <gmock/gmock.h>

#include <QProcess>
#include <csignal>

#include "panes/qt_text.h"
#include "platform/paths.h"
#include "shell/ini_settings.h"
#include "shell/product.h"
#include "tests/Recorder/program.h"
#include "tests/support/locations.h"
#include "tests/support/qt/real_program.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"
#include "wavefile/convert/file_load.h"

namespace korvane::recorder {
namespace {

using namespace test;

// "Start Record" in the property pane, with the window at its first size.
constexpr QPoint kRecordButton(1030, 111);

/// The folder of temporary files that the process holds.
std::optional<std::filesystem::path> TemporaryFolderOf(int process) {
  for (const auto& entry : std::filesystem::directory_iterator(LargeTempDirectory())) {
    if (Contents(entry.path() / "owner") == std::to_string(process) + "\n") return entry.path();
  }
  return std::nullopt;
}

class RealProgram : public RealProgramTest {
 protected:
  /// Starts the recorder on a simulated board, given `orders` first, and returns its window once it is active.
  QString StartOnABoard(const QStringList& orders = {}) {
    QStringList arguments{"--board", "Ombe205X"};
    for (const QString& order : orders) arguments << "--do" << order;
    x_.Start(program_, PathText(ProgramPath("boardsim")), arguments << "--" << PathText(ProgramPath("Recorder")));
    return WaitForActiveWindow([](const QString& name) { return name.startsWith("Data Recorder"); });
  }
  /// Clicks "Start Record" until the folder holds `count` recordings: the button does nothing until the board is ready.
  /// It is a toggle, and a start that took has made its file by the time the program has dealt with the click.
  [[nodiscard]] bool StartRecording(const QString& window, const std::filesystem::path& folder, std::size_t count) {
    return ClickUntilTaken(window, "Recorder", kRecordButton, [&] { return Recordings(folder).size() == count; });
  }
};

TEST_F(RealProgram, KilledInMidRecordingLeavesAFileThatLoadsAndStartsAgain) {
  {
    // Four minutes of CH1 at 1 MHz, longer than the test.
    IniSettings settings(ConfigDirectory() / "Recorder.ini");
    settings.SetText("version", product::kVersion);
    settings.SetInt("Ombe205X(11)_Jly_SampleLength", 256 << 20);
  }
  const QString window = StartOnABoard();
  ASSERT_FALSE(window.isEmpty()) << program_.readAllStandardError().toStdString();
  const std::filesystem::path folder = DefaultAppDirectory() / "Recorder";
  ASSERT_TRUE(StartRecording(window, folder, 1));
  const std::filesystem::path file = Recordings(folder).at(0);
  ASSERT_TRUE(WaitFor([&] { return OscByHand(file, OscByHand::kHeaderBytes).byte_count >= 3 * 131'072; }));
  const int recorder = ProcessOf(window);
  ASSERT_GT(recorder, 0);
  const std::optional<std::filesystem::path> temporary = TemporaryFolderOf(recorder);
  ASSERT_TRUE(temporary) << "where the recording's summaries are";
  ASSERT_EQ(kill(recorder, SIGKILL), 0);
  ASSERT_TRUE(program_.waitForFinished());

  // Whole chunks, each of which the header counted as it came.
  const OscByHand written(file);
  ASSERT_TRUE(written.valid);
  EXPECT_EQ(written.samples.size(), written.byte_count);
  EXPECT_EQ(written.byte_count % 131'072, 0);
  std::uint64_t loaded = 0;
  const Result<StreamedFile> streamed = AdvNFileLoad::LoadFile(file, [&](WaveUpdateMsg& chunk) {
    loaded += chunk.sample_count();
    return true;
  });
  ASSERT_TRUE(streamed) << streamed.Message();
  EXPECT_EQ(loaded, written.byte_count);

  // The dead one leaves nothing that keeps the next from starting or from recording.
  const QString again = StartOnABoard();
  ASSERT_FALSE(again.isEmpty()) << program_.readAllStandardError().toStdString();
  ASSERT_TRUE(StartRecording(again, folder, 2));
  EXPECT_FALSE(std::filesystem::exists(*temporary)) << "the next start deletes what the dead one left";
  Xdotool("windowactivate --sync " + again + " key ctrl+q");
  EXPECT_TRUE(EndsCleanly(program_));
}

TEST_F(RealProgram, APulledCableLeavesEverySampleThatCameInTheFile) {
  {
    IniSettings settings(ConfigDirectory() / "Recorder.ini");
    settings.SetText("version", product::kVersion);
    settings.SetInt("Ombe205X(11)_Jly_SampleLength", 16 << 20);
  }
  // In the middle of a chunk.
  constexpr std::uint64_t kSent = 300'000;
  const QString window = StartOnABoard({QString("unplug 1 after %1").arg(kSent)});
  ASSERT_FALSE(window.isEmpty()) << program_.readAllStandardError().toStdString();
  const std::filesystem::path folder = DefaultAppDirectory() / "Recorder";
  ASSERT_TRUE(StartRecording(window, folder, 1));
  const std::filesystem::path file = Recordings(folder).at(0);
  // The half chunk that had come when the cable went too.
  EXPECT_TRUE(WaitFor([&] { return OscByHand(file, OscByHand::kHeaderBytes).byte_count == kSent; }))
      << OscByHand(file).byte_count;
  const OscByHand written(file);
  ASSERT_TRUE(written.valid);
  EXPECT_EQ(written.samples.size(), written.byte_count);
}

TEST_F(RealProgram, RecordsASimulatedBoardFromItsButtonAndQuitsCleanly) {
  const QString window = StartOnABoard();
  ASSERT_FALSE(window.isEmpty()) << program_.readAllStandardError().toStdString();
  const std::filesystem::path folder = DefaultAppDirectory() / "Recorder";
  ASSERT_TRUE(StartRecording(window, folder, 1));
  // 1M samples of CH1 at 1 MHz, the first settings.
  const auto files = Recordings(folder);
  ASSERT_TRUE(WaitFor([&] { return OscByHand(files[0]).samples.size() == 1'048'576; }));
  Xdotool("key --window " + window + " ctrl+q");
  ASSERT_TRUE(EndsCleanly(program_));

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
