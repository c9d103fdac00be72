#include <gmock/gmock.h>

#include <QComboBox>

#include "Lumet/views/trigger_group.h"
#include "tests/Lumet/program.h"
#include "tests/support/qt/random_mishaps.h"
#include "tests/support/qt/spoiled_settings.h"

namespace korvane::test {
namespace {

/// What the first channel of the board in the checks gets. The simulated board's own sine of 1 kHz, sampled at 1 kHz
/// at a time base that rolls, is met at the same point of its period by every sample; when that point lies beyond a
/// sensitive range that the user left, every sample sits at the range's end, and such a trace is rightly not drawn.
/// No sample rate of whole hertz meets this sine at one point.
const simulator::Signal kSineOfNoSampleRate{.frequency_hz = 1234.5};

/// The board in use draws CH1 in the oscilloscope. A trigger left in "Normal" at a level that the signal never meets
/// rightly shows nothing, so the check lets the trigger run free, as a user who sees nothing would.
void ShowsTheBoard(LumetProgram& program) {
  lumet::COscDispView& scope = program.Scope();
  ASSERT_TRUE(WaitFor([&] { return scope.channel_button(1).isEnabled(); }));
  if (!scope.channel_button(1).isChecked()) Click(scope.channel_button(1));
  ASSERT_TRUE(WaitFor([&] { return scope.trigger().mode().isEnabled(); }));
  if (scope.trigger().mode().currentText() != "Auto") Choose(scope.trigger().mode(), "Auto");
  const WaveMng& store = *scope.dso_plot().wave_mng();
  EXPECT_TRUE(WaitFor([&] { return store.GetTrackLength("CH1") > 0; }));
}

TEST(Abuse, RandomUserWithACableThatComesAndGoesThenQuittingWithADialogOpen) {
  const auto bench = std::make_shared<simulator::Bench>(simulator::Pace::kRealTime);
  std::optional<LumetProgram> program(std::in_place, bench);
  simulator::Board& board = program->Plug("Ombe210B");
  RandomUser user(program->Frame());
  AddLooseCable(user, board);
  // The cable goes in the middle of a capture, after a different number of packets each time.
  int packets = 0;
  user.AddMishap([&] {
    board.ChangeFaults([&](simulator::Faults& faults) { faults.unplug_after_packets = 3 + 5 * (packets++ % 6); });
  });
  ASSERT_NO_FATAL_FAILURE(RunAndQuitWithADialogOpen(user, 1000, program));

  // With the settings that the user left, on a board that captures at once, whatever time base they chose.
  LumetProgram again(std::make_shared<simulator::Bench>());
  again.Plug("Ombe210B").SetInput(1, kSineOfNoSampleRate);
  ShowsTheBoard(again);
}

TEST(Abuse, GarbageInEverySettingIsSurvived) {
  const auto bench = std::make_shared<simulator::Bench>(simulator::Pace::kRealTime);
  bench->Plug("Ombe210B").SetInput(1, kSineOfNoSampleRate);
  const auto run_board = [&] {
    LumetProgram program(bench);
    ShowsTheBoard(program);
    program.Frame().grab();
  };
  RunWithGarbageInEverySetting(run_board, 11);
}

}  // namespace
}  // namespace korvane::test
