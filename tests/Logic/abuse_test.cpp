#include <gmock/gmock.h>

#include "logicmng/files/logic_convert.h"
#include "platform/paths.h"
#include "tests/Logic/program.h"
#include "tests/support/qt/random_mishaps.h"
#include "tests/support/qt/spoiled_settings.h"
#include "tests/support/temp_folder.h"

namespace korvane::test {
namespace {

using testing::IsEmpty;

/// Captures once from the board in use, and says what failed.
void CapturesAgain(LogicProgram& program) {
  const qsizetype tabs = program.TabTitles().size();
  DialogScript dialogs;
  program.Capture(dialogs);
  EXPECT_THAT(Texts(dialogs.TakeMessages()), IsEmpty());
  EXPECT_EQ(program.TabTitles().size(), tabs + 1);
  ASSERT_NE(program.Plots().GetActiveCapture(), nullptr);
  EXPECT_GT(program.Plots().GetActiveCapture()->RecordCount(), 0U);
}

TEST(Abuse, RandomUserCapturingFromACableThatComesAndGoesThenQuittingWithADialogOpen) {
  const auto bench = std::make_shared<simulator::Bench>(simulator::Pace::kRealTime);
  const BoardTiming timing{.pause_scale = 0, .chunk_limit = std::chrono::milliseconds(300)};
  std::optional<LogicProgram> program(std::in_place, bench, timing);
  simulator::Board& board = program->Plug("Ombe205B");
  RandomUser user(program->Frame());
  // The tick box is there while a board is. The news of a pulled cable may take it away just as the click lands: then
  // the click tries again once that news is in, on the box of the board that is there by then, if any.
  const auto tick = [&] {
    for (int tries = 0; tries < 2 && program->Hub().source() != nullptr; ++tries) {
      try {
        return program->CaptureGrid().ClickBox("Channel Control");
      } catch (const std::runtime_error& error) {  // it must not unwind through Qt's event loop
        if (tries == 1 && program->Hub().source() != nullptr) ADD_FAILURE() << error.what();
      }
    }
  };
  user.AddMishap(tick);
  AddLooseCable(user, board);
  // The cable goes, or the board falls silent, in mid-capture, after a different number of chunks each time.
  int chunks = 0;
  user.AddMishap([&] {
    board.ChangeFaults([&](simulator::Faults& faults) {
      const std::uint64_t bytes = std::uint64_t{32'768} * (1 + chunks % 5);
      (chunks++ % 2 == 0 ? faults.unplug_stream_at : faults.stall_stream_at) = bytes;
    });
    tick();
  });
  ASSERT_NO_FATAL_FAILURE(RunAndQuitWithADialogOpen(user, 1000, program));

  // The captures that the user saved, anywhere.
  for (const std::filesystem::path& file : FilesBelow(HomeDirectory(), ".logic")) {
    const Result<LoadedLogicFile> loaded = AdvNLogicFileLoad::Load(file);
    EXPECT_TRUE(loaded) << file << ": " << loaded.Message();
  }
  MendCable(board);
  LogicProgram again(bench, timing);
  ASSERT_TRUE(WaitFor([&] { return again.Hub().source() != nullptr; }));
  again.CaptureGrid().Choose("Sample Length", "2M");
  CapturesAgain(again);
}

TEST(Abuse, GarbageInEverySettingIsSurvived) {
  const auto bench = std::make_shared<simulator::Bench>();
  bench->Plug("Ombe205B");
  const auto run_board = [&] {
    LogicProgram program(bench);
    ASSERT_TRUE(WaitFor([&] { return program.Hub().source() != nullptr; }));
    program.CaptureGrid().Choose("Sample Length", "2M");
    CapturesAgain(program);
    program.Frame().grab();
  };
  RunWithGarbageInEverySetting(run_board, 4);
}

}  // namespace
}  // namespace korvane::test
