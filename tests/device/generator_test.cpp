#include "tests/device/rig.h"

namespace korvane::test {
namespace {

using simulator::Command;
using testing::ElementsAre;

struct GeneratorRig : Rig {
  explicit GeneratorRig(std::string_view model) : board(Ready(model)), generator(CreateHsfUsbWave(DeviceOf(board))) {}

  /// Waits for that many commands, and forgets them.
  std::vector<Command> Sent(std::size_t count) {
    EXPECT_TRUE(WaitFor([&] { return board.Commands().size() >= count; }));
    std::vector<Command> commands = board.Commands();
    board.ClearLogs();
    return commands;
  }

  simulator::Board& board;
  std::unique_ptr<BasicHsfUsbWave> generator;
};

Command Output(int code, std::uint32_t value, std::vector<std::uint32_t> payload = {}) {
  return {1, 1, code, value, std::move(payload)};
}
Command Whole(int code, std::uint32_t value = 0) { return {1, 255, code, value, {}}; }

TEST(Generator, StartsWithItsStoredSettingsAndSendsLaterOnesAtOnce) {
  GeneratorRig rig("Ombe205X");
  BasicHsfUsbWave& generator = *rig.generator;
  EXPECT_EQ(generator.frequency_hz(), 1000);
  generator.SelectWave(3);
  generator.SelectWave(7);
  generator.SetFrequency(1000.3);
  generator.SetDutyCycle(30);
  ASSERT_TRUE(generator.Start() && generator.Start());
  EXPECT_THAT(rig.Sent(7), ElementsAre(Whole(18), Whole(1), Output(64, 8), Output(66, 10'003), Output(72, 2471),
                                       Output(71, 2483), Output(68, 70)));

  for (const int zoom : {100, 1000, 0, 9999}) generator.SetZoom(zoom);
  generator.SetBias(-5);
  generator.SetBias(4095);
  EXPECT_THAT(rig.Sent(6), ElementsAre(Output(71, 1737), Output(71, 2357), Output(71, 1430), Output(71, 2667),
                                       Output(72, 4095), Output(72, 0)));
}

TEST(Generator, ASweepAskedOfAClosedBoardStartsAfterIdentification) {
  const std::map<std::string, std::vector<Command>> starts = {
      {"Tamr110", {Whole(18), Output(69, 2), Output(70, 30), Output(67, 16, {100, 900, 50, 2}), Whole(1, 1)}},
      {"Ombe205B", {Whole(18), Output(64, 2), Output(68, 70), Output(67, 16, {100, 900, 50, 2}), Whole(1, 1)}},
      {"Ombe205X",
       {Whole(18), Output(72, 2471), Output(71, 2483), Output(64, 2), Output(68, 70),
        Output(67, 16, {1000, 9000, 500, 2}), Whole(1, 1)}},
  };
  for (const auto& [model, commands] : starts) {
    GeneratorRig rig(model);
    ASSERT_TRUE(rig.generator->StartSweep({1, 30, 100, 900, 50, 2}));
    EXPECT_TRUE(rig.generator->IsRunning());
    EXPECT_EQ(rig.Sent(commands.size()), commands) << model;
    EXPECT_TRUE(rig.board.Generator().sweeping);
    rig.generator->Stop();
    EXPECT_TRUE(GetsClosed(rig.board)) << model;
    EXPECT_FALSE(rig.board.Generator().running);
  }
}

TEST(Generator, OnlyTheBuiltInModelsHaveAnOutputStage) {
  GeneratorRig plain("Tamr620");
  plain.generator->SetZoom(500);
  EXPECT_EQ(plain.generator->GetZoom(), 0);
  EXPECT_FALSE(plain.generator->GetZoomRange() || plain.generator->GetBiasRange());

  GeneratorRig built_in("Ombe210B");
  EXPECT_EQ(built_in.generator->GetZoomRange(), (CodeRange{32, 3162}));
  EXPECT_FALSE(built_in.generator->IsOmbe205X());
}

TEST(Generator, OfASweepIsTheBuiltInOneOnEveryGeneratorBoard) {
  Rig rig;
  simulator::Board& board = rig.Ready("Ombe2062B");
  EXPECT_FALSE(CreateHsfUsbWave(rig.DeviceOf(board))->GetZoomRange()) << "The oscilloscope's choice";
  const auto generator = CreateHsfUsbWaveGrendaVer7(rig.DeviceOf(board));
  EXPECT_EQ(generator->GetZoom(), 1597);
  ASSERT_TRUE(generator->StartSweep({0, 50, 100, 900, 50, 2}));
  EXPECT_TRUE(WaitFor([&] { return board.Commands().size() >= 5; }));
  EXPECT_THAT(board.Commands(),
              ElementsAre(Whole(18), Output(64, 1), Output(68, 50), Output(67, 16, {1000, 9000, 500, 2}), Whole(1, 1)));
  EXPECT_TRUE(WaitFor([&] { return board.Generator().sweeping; }));
  EXPECT_FALSE(CreateHsfUsbWaveGrendaVer7(rig.DeviceOf(rig.Ready("Ombe205"))));
}

TEST(Generator, EndsInTheStateAskedForLastHoweverQuicklyItIsSwitched) {
  for (const char* model : {"Tamr110", "Tamr620", "Ombe210B"}) {
    GeneratorRig rig(model);
    for (int round = 0; round < 20; ++round) {
      ASSERT_TRUE(rig.generator->Start());
      ASSERT_TRUE(WaitFor([&] { return rig.board.Generator().running; }));
      rig.generator->Stop();
      rig.generator->SetFrequency(100 + round);
      ASSERT_TRUE(rig.generator->Start());
      ASSERT_TRUE(WaitFor([&] { return rig.board.Generator().output.frequency_hz == 100 + round; })) << model;

      rig.generator->Stop();
      ASSERT_TRUE(rig.generator->Start());
      rig.generator->Stop();
      ASSERT_TRUE(GetsClosed(rig.board)) << model;
      ASSERT_FALSE(rig.board.Generator().running) << model;
    }
  }
}

TEST(Generator, FailsOnAHeldBoardAndStopsTwiceWhenDestroyed) {
  GeneratorRig rig("Tamr620");
  rig.board.SetHeld(true);
  EXPECT_FALSE(rig.generator->Start() || rig.generator->StartSweep({}) || rig.generator->IsRunning());
  rig.board.SetHeld(false);
  ASSERT_TRUE(rig.generator->Start());
  rig.Sent(5);
  rig.generator.reset();
  ASSERT_TRUE(GetsClosed(rig.board));
  EXPECT_THAT(rig.board.Commands(), ElementsAre(Whole(16), Whole(16)));
}

}  // namespace
}  // namespace korvane::test
