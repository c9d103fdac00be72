#include <atomic>

#include "tests/device/rig.h"

namespace korvane::test {
namespace {

using enum DeviceEvent;
using simulator::Board;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using Notice = Rig::Notice;

int PatternsSentTo(const Board& board) {
  const Bytes pattern(kDefaultIdentifyPattern.begin(), kDefaultIdentifyPattern.end());
  return static_cast<int>(std::ranges::count(board.Packets(), pattern));
}

/// The name of a board that has not told its model.
std::string Nameless(const Board& board) { return board.DisplayName().substr(board.model().name.size()); }

TEST(DeviceManager, AnnouncesEachBoardOnceAndLeavesItClosed) {
  Rig rig;
  const Board& present = rig.Ready("Ombe210");
  const Board& twin = rig.bench.Plug("Ombe210");
  const Board& serial = rig.bench.Plug("Pard", {.padded_handshake = true});
  rig.manager.OpenPresentDevices();
  ASSERT_TRUE(rig.Heard(kReady, "Ombe210(12)") && rig.Heard(kReady, "Pard(103)"));

  EXPECT_THAT(rig.Notices(), UnorderedElementsAre(Notice(kReady, "Ombe210(11)"), Notice(kReady, "Ombe210(12)"),
                                                  Notice(kReady, "Pard(103)")));
  EXPECT_THAT(rig.manager.GetReadyDeviceNames(), ElementsAre("Ombe210(11)", "Ombe210(12)", "Pard(103)"));
  for (const Board* board : {&present, &twin, &serial}) {
    EXPECT_FALSE(board->IsOpen());
    EXPECT_EQ(board->Identifications(), 1);
  }
}

TEST(DeviceManager, AnnouncesEveryRemovalWhileTheBoardCanStillBeFound) {
  Rig rig;
  const std::vector<Board*> boards = {&rig.Ready("Kelv2"), &rig.Ready("Pard"), &rig.Ready("Vask3")};
  std::atomic<int> found = 0;
  const Subscription removals = rig.manager.AddNotice(static_cast<unsigned>(kRemoved), [&](auto, const auto& name) {
    found += rig.manager.FindDeviceByName(name) != nullptr;
  });
  for (Board* board : boards) board->Unplug();
  ASSERT_TRUE(WaitFor([&] { return rig.manager.GetDevices().empty(); }));
  EXPECT_EQ(found, 3);

  boards[0]->Plug();
  EXPECT_TRUE(rig.Heard(kReady, "Kelv2(11)", 2));
  EXPECT_EQ(found, 3) << "The mask keeps other events away";
}

TEST(DeviceManager, NeverOpensAnIgnoredProduct) {
  BoardOptions options = PatientOptions();
  options.ignored_ids = {std::string(kHardwareId5650)};
  Rig rig(options);
  const Board& present = rig.bench.Plug("Pard-R");
  rig.manager.OpenPresentDevices();
  const Board& later = rig.bench.Plug("Pard-R");
  rig.Ready("Pard");
  EXPECT_EQ(rig.manager.GetDevices().size(), 1U);
  EXPECT_EQ(present.Packets().size() + later.Packets().size(), 0U);
}

TEST(DeviceManager, ReportsABoardThatCannotBeOpenedOnceAndKeepsTrying) {
  for (const auto& [model, held] : {std::pair("Ombe210", true), {"Pard", true}, {"Kelv2", false}}) {
    Rig rig;
    Board& board = rig.bench.Plug(model, {.no_reply_pipe = !held});
    board.SetHeld(held);
    rig.manager.OpenPresentDevices();
    const auto listed = rig.manager.GetDevices().at(0);
    rig.Ready("Vask2");
    EXPECT_THAT(rig.manager.GetReadyDeviceNames(), ElementsAre("Vask2(12)"));

    board.SetFaults({});
    board.SetHeld(false);
    ASSERT_TRUE(rig.Heard(kReady, board.DisplayName())) << model;
    EXPECT_EQ(rig.DeviceOf(board), listed);
    EXPECT_EQ(std::ranges::count(rig.Notices(), Notice(kOpenFailed, Nameless(board))), 1);
  }
}

TEST(DeviceManager, ForgetsSuchABoardWhenRetryingIsNotAllowed) {
  BoardOptions options = PatientOptions();
  options.retry_allowed = false;
  Rig rig(options);
  rig.bench.Plug("Ombe210").SetHeld(true);
  rig.manager.OpenPresentDevices();
  EXPECT_THAT(rig.manager.GetDevices(), IsEmpty());
  EXPECT_THAT(rig.Notices(), IsEmpty());
}

TEST(DeviceManager, GivesAnIdentificationTwoAttemptsInAll) {
  const std::pair<simulator::Faults, bool> cases[] = {
      {{.wrong_echoes = 1}, true},
      {{.malformed_blocks = 1}, true},
      {{.wrong_echoes = 2}, false},
      {{.malformed_blocks = 9}, false},
      {{.wrong_echoes = 1, .malformed_blocks = 1}, false},
  };
  for (const char* model : {"Ombe2062", "Kelv3", "Pard"}) {
    for (const auto& [faults, succeeds] : cases) {
      Rig rig;
      const Board& board = rig.bench.Plug(model, faults);
      rig.manager.OpenPresentDevices();
      EXPECT_TRUE(succeeds ? rig.Heard(kReady, board.DisplayName()) : rig.Heard(kRemoved, Nameless(board))) << model;
      EXPECT_EQ(PatternsSentTo(board), 2) << model;
      EXPECT_FALSE(board.IsOpen());
    }
  }
}

TEST(DeviceManager, DropsASilentBoardAfterTheLimitOfItsClass) {
  const BoardTiming usual;
  EXPECT_EQ(std::tuple(usual.usb20_identify_limit.count(), usual.ver5_identify_limit.count(),
                       usual.serial_identify_limit.count()),
            std::tuple(3000, 6000, 15'000));
  for (const auto& [model, limit] : {std::pair("Kelv2", &BoardTiming::usb20_identify_limit),
                                     {"Vask2", &BoardTiming::ver5_identify_limit},
                                     {"Pard", &BoardTiming::serial_identify_limit}}) {
    BoardOptions options = PatientOptions();
    options.timing.*limit = std::chrono::milliseconds(10);
    Rig rig(options);
    const Board& board = rig.bench.Plug(model, {.silent = true});
    rig.manager.OpenPresentDevices();
    EXPECT_TRUE(rig.Heard(kRemoved, Nameless(board))) << model;
  }
}

TEST(DeviceManager, ReportsTheLossOfABoardThatFailsToIdentifyAgain) {
  ScopeRig rig("Ombe210");
  rig.board.SetFaults({.wrong_echoes = 2});
  rig.sink.Flow();
  rig.Open({1});
  ASSERT_TRUE(rig.Heard(kRemoved, "Ombe210(11)"));
  EXPECT_THAT(rig.sink.Stopped(), ElementsAre(1));
  EXPECT_FALSE(rig.scope->IsChannelOn(1));
  EXPECT_FALSE(rig.scope->OpenChannel1());
}

TEST(DeviceManager, TreatsFailingTransfersAsALoss) {
  ScopeRig rig("Vask2");
  rig.Open({1, 2});
  rig.sink.NextSamples();
  rig.board.SetFaults({.halted = true});
  rig.sink.Flow();
  ASSERT_TRUE(rig.Heard(kRemoved, "Vask2(11)"));
  EXPECT_THAT(rig.sink.Stopped(), ElementsAre(1, 2));
  EXPECT_FALSE(rig.board.IsOpen());
}

TEST(DeviceManager, KeepsABoardReadyWhileAnotherProgramHasIt) {
  ScopeRig rig("Ombe210");
  rig.board.SetHeld(true);
  EXPECT_FALSE(rig.scope->OpenChannel1());
  EXPECT_FALSE(rig.scope->IsChannelOn(1));
  EXPECT_THAT(rig.manager.GetReadyDeviceNames(), ElementsAre("Ombe210(11)"));

  rig.board.SetHeld(false);
  rig.Open({2});
  EXPECT_EQ(rig.sink.NextSamples().channels.front().id, 2);
  EXPECT_FALSE(rig.board.Oscilloscope().channels[0].on) << "The refused start must leave nothing behind";
}

TEST(DeviceManager, LetsTheLastStopsOutBeforeItEndsAndSourcesMayOutliveIt) {
  simulator::Bench bench;
  const Board& stopped = bench.Plug("Tamr620");
  const Board& kept = bench.Plug("Tamr620");
  std::unique_ptr<BasicHsfUsbWave> survivor;
  {
    UsbBrasko manager(bench.buses(), PatientOptions());
    manager.OpenPresentDevices();
    ASSERT_TRUE(WaitFor([&] { return manager.GetReadyDeviceNames().size() == 2; }));
    const auto generator = CreateHsfUsbWave(manager.FindDeviceByName(stopped.DisplayName()));
    survivor = CreateHsfUsbWave(manager.FindDeviceByName(kept.DisplayName()));
    ASSERT_TRUE(generator->Start() && survivor->Start());
    ASSERT_TRUE(WaitFor([&] { return stopped.Generator().running && kept.Generator().running; }));
  }
  EXPECT_FALSE(stopped.Generator().running);
  EXPECT_FALSE(stopped.IsOpen() || kept.IsOpen());
  EXPECT_FALSE(survivor->IsRunning() || survivor->Start());
}

}  // namespace
}  // namespace korvane::test
