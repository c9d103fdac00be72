#include <gmock/gmock.h>

#include <QPushButton>

#include "platform/paths.h"
#include "scope/hub/analysis_file.h"
#include "tests/Lumet/program.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/wavefile/fixtures.h"
#include "wavefile/formats/osc_file.h"
#include "wavefile/manager/file_mng.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::lumet {
namespace {

using namespace test;

std::vector<std::filesystem::path> Recordings() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : ListDirectory(DefaultAppDirectory() / "Oscilloscope")) {
    if (HasExtension(entry, "osc")) files.push_back(entry);
  }
  return files;
}

TEST(Files, CaptureWritesNumberedFilesThatOpenReplaysWhileTheBoardIsPaused) {
  LumetProgram program;
  program.Plug("Ombe210B");
  COscDispView& scope = program.Scope();
  Click(scope.channel_button(1));
  const WaveMng& store = *scope.dso_plot().wave_mng();
  ASSERT_TRUE(WaitFor([&] { return store.GetTrackLength("CH1") > 0; }));
  Trigger(program.Frame(), "capture");
  ASSERT_TRUE(WaitFor([&] { return !Recordings().empty(); }));
  const std::filesystem::path file = Recordings().front();

  program.Frame().UpdateActions();
  EXPECT_FALSE(program.Frame().Action("open")->isEnabled()) << "while the board runs";
  Click(scope.pause_button());
  program.Frame().UpdateActions();
  ASSERT_TRUE(program.Frame().Action("open")->isEnabled());
  DialogScript dialogs;
  dialogs.ChooseFile(file, "osc");
  Trigger(program.Frame(), "open");
  EXPECT_TRUE(WaitFor([&] { return store.GetTrackLength("CH1") > 0; }));
  EXPECT_THAT(dialogs.TakeMessages(), testing::IsEmpty());
}

TEST(Files, OpenRefusesAFileTooLongForTheViewsAndLoadingReportsAFailure) {
  LumetProgram program;
  const WaveMng& store = *program.Scope().dso_plot().wave_mng();
  const TempFolder folder;
  const std::vector<std::int16_t> samples(kMaxAnalysisSamples + 1);
  Save<AdvOscFile>(folder / "long.osc", MakeFrame(samples, SampleFormat::kInt16));
  DialogScript dialogs;
  dialogs.ChooseFile(folder / "long.osc", "osc");
  Trigger(program.Frame(), "open");
  const QStringList messages = dialogs.TakeMessages();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().startsWith("File too large")) << messages.front().toStdString();
  EXPECT_FALSE(store.HasTrack("CH1"));

  EXPECT_FALSE(program.Hub().OpenFile(folder / "missing.osc", false));
}

}  // namespace
}  // namespace korvane::lumet
