#include <gmock/gmock.h>

#include "platform/file.h"
#include "platform/paths.h"
#include "tests/Recorder/program.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/random_mishaps.h"
#include "tests/support/qt/spoiled_settings.h"
#include "tests/support/temp_folder.h"
#include "wavefile/convert/file_load.h"

namespace korvane::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

/// What the program's own reader makes of the file: its samples per channel, or why it failed.
std::string Load(const std::filesystem::path& path) {
  const Result<StreamedFile> loaded = AdvNFileLoad::LoadFile(path, [](WaveUpdateMsg&) { return true; });
  return loaded ? "" : loaded.Message();
}

/// Records from the board until the new file holds samples, whatever length and rate were chosen, and stops; says
/// what failed.
void RecordsAgain(RecorderProgram& program) {
  const std::size_t before = Recordings(program.RecordFolder()).size();
  DialogScript dialogs;
  program.PressRecord();
  ASSERT_TRUE(WaitFor([&] {
    const auto files = Recordings(program.RecordFolder());
    return files.size() == before + 1 && OscByHand(files.back(), OscByHand::kHeaderBytes).byte_count > 0;
  }));
  // Not by the button, which would start another recording if this one had just ended by itself.
  program.Centre().StopRecord();
  ASSERT_TRUE(program.RecordingEnds());
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
  const OscByHand file(Recordings(program.RecordFolder()).back());
  EXPECT_TRUE(file.valid);
  EXPECT_EQ(file.samples.size(), file.byte_count);
  EXPECT_EQ(Load(Recordings(program.RecordFolder()).back()), "");
}

TEST(Abuse, RandomUserRecordingFromACableThatComesAndGoesThenQuittingWithADialogOpen) {
  const auto bench = std::make_shared<simulator::Bench>(simulator::Pace::kRealTime);
  std::optional<RecorderProgram> program(std::in_place, bench);
  simulator::Board& board = program->Plug("Ombe205X");
  RandomUser user(program->Frame());
  user.AddMishap([&] { program->PressRecord(); });
  AddLooseCable(user, board);
  // The cable goes in mid-recording, after a different number of chunks each time.
  int chunks = 0;
  user.AddMishap([&] {
    board.ChangeFaults([&](simulator::Faults& faults) { faults.unplug_stream_at = 131'072 * (1 + chunks++ % 4); });
    program->PressRecord();
  });
  ASSERT_NO_FATAL_FAILURE(RunAndQuitWithADialogOpen(user, 1000, program));

  // Anywhere in the home, where the user may also have moved the main folder.
  for (const std::filesystem::path& file : FilesBelow(HomeDirectory(), ".osc")) EXPECT_EQ(Load(file), "") << file;
  MendCable(board);
  RecorderProgram again(bench);
  ASSERT_TRUE(WaitFor([&] { return again.Frame().PropertyPane().CurrentSet() != nullptr; }));
  RecordsAgain(again);
}

TEST(Abuse, GarbageInEverySettingIsSurvived) {
  const auto bench = std::make_shared<simulator::Bench>();
  bench->Plug("Ombe205X");
  const auto run_board = [&] {
    RecorderProgram program(bench);
    ASSERT_TRUE(WaitFor([&] { return program.Frame().PropertyPane().CurrentSet() != nullptr; }));
    program.Grid().Choose("Channel Control|Channel Num", "2");
    program.Grid().Choose("Sample Length|Sample Length", "2M");
    RecordsAgain(program);
    program.Frame().grab();
  };
  RunWithGarbageInEverySetting(run_board, 11);
}

TEST(Abuse, DamagedRecordingsFailWithAMessageThatNamesThemAndTheWholeOneStillOpens) {
  std::filesystem::path whole;
  {
    RecorderProgram program;
    program.Plug("Ombe205X");
    program.Grid().Choose("Channel Control|Channel Num", "2");
    RecordsAgain(program);
    whole = Recordings(program.RecordFolder()).back();
  }
  const std::string bytes = Contents(whole);
  ASSERT_GT(bytes.size(), 100U);
  const auto changed = [&](std::size_t offset, std::string_view with) {
    return bytes.substr(0, offset) + std::string(with) + bytes.substr(offset + with.size());
  };
  constexpr std::size_t kCountOfData = 24 + 2 * 28 + 4;  // after the two channels' records and "DATA"
  const struct {
    const char* name;
    std::string bytes;
  } damages[] = {
      {"empty.osc", ""},
      {"header.osc", bytes.substr(0, 20)},
      {"half.osc", bytes.substr(0, bytes.size() / 2)},
      {"channels.osc", changed(12, "\xC8")},
      {"count.osc", changed(kCountOfData, "\xF0\xFF\xFF\x7F")},
      {"rate.osc", changed(8, std::string(4, '\0'))},
  };
  RecorderProgram program;
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    const std::filesystem::path path = whole.parent_path() / damage.name;
    ASSERT_TRUE(WriteWholeFile(path, damage.bytes));
    DialogScript dialogs;
    EXPECT_FALSE(program.View().LoadAnalyzeFile(path));
    EXPECT_THAT(dialogs.TakeMessages().join("").toStdString(), HasSubstr(damage.name));
  }
  DialogScript dialogs;
  EXPECT_TRUE(program.View().LoadAnalyzeFile(whole));
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
}

}  // namespace
}  // namespace korvane::test
