#include <gmock/gmock.h>

#include <QComboBox>

#include "tests/SweepGenerator/program.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/random_mishaps.h"
#include "tests/support/qt/spoiled_settings.h"

namespace korvane::test {
namespace {

using testing::IsEmpty;

/// A short sweep from the board in use, which must measure every point. The spans are those in which the generator's
/// 1 V fits, whatever a user or a damaged file made of them.
void SweepsAgain(SweepProgram& program) {
  for (const QString channel : {"ch1", "ch2"}) {
    Choose(Find<QComboBox>(program.Pane(), channel + "_probe"), "X1");
    program.Enter(channel + "_min", -1500);
    program.Enter(channel + "_max", 1500);
  }
  program.SetFrequencies(1000, 5000, 1000);
  DialogScript dialogs;
  ASSERT_TRUE(program.Sweep());
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
  EXPECT_EQ(program.Pairs("Gain").size(), 4U);
}

TEST(Abuse, RandomUserSweepingWithACableThatComesAndGoesThenQuittingWithADialogOpen) {
  const auto bench = std::make_shared<simulator::Bench>();
  std::optional<SweepProgram> program(std::in_place, bench);
  simulator::Board& board = program->Plug("Ombe210B");
  RandomUser user(program->Frame());
  user.AddMishap([&] { program->PressSweep(); });
  AddLooseCable(user, board);
  // The cable goes in mid-sweep, after a different number of packets each time.
  int packets = 0;
  user.AddMishap([&] {
    board.ChangeFaults([&](simulator::Faults& faults) { faults.unplug_after_packets = 5 + 7 * (packets++ % 6); });
    program->PressSweep();
  });
  ASSERT_NO_FATAL_FAILURE(RunAndQuitWithADialogOpen(user, 1000, program));

  MendCable(board);
  SweepProgram again(bench);
  ASSERT_TRUE(WaitFor([&] { return again.Hub().CurrentBoard() == board.DisplayName(); }));
  SweepsAgain(again);
}

TEST(Abuse, GarbageInEverySettingIsSurvived) {
  const auto bench = std::make_shared<simulator::Bench>();
  bench->Plug("Ombe210B");
  const auto run_board = [&] {
    SweepProgram program(bench);
    ASSERT_TRUE(WaitFor([&] { return !program.Hub().CurrentBoard().empty(); }));
    SweepsAgain(program);
    program.Frame().grab();
  };
  RunWithGarbageInEverySetting(run_board, 11);
}

}  // namespace
}  // namespace korvane::test
