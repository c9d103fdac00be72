#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <random>

#include "platform/numbers.h"
#include "tests/device/rig.h"

namespace korvane::test {
namespace {

/// KORVANE_UNPLUG_ROUNDS asks for a longer run, best under a sanitizer.
int Rounds() {
  const char* const rounds = std::getenv("KORVANE_UNPLUG_ROUNDS");
  return ParseNumber<int>(rounds ? rounds : "").value_or(12);
}

/// A user who starts, stops and changes things at random, and pulls the cable at any moment.
class RandomUse : public testing::TestWithParam<std::string> {
 protected:
  int Below(int limit) { return std::uniform_int_distribution(0, limit - 1)(random); }

  void MakeScope() {
    scope = CreateSbqUsbWave(device, [this](WaveUpdateMsg& frame) {
      frame.display_range = Window(span_ns, 2);
      frames += frame.sample_count() > 0;
      return true;
    });
    // As the hub does, which may also want a frame first.
    if (Below(2) == 0) {
      scope->SetDisplayQuery([this]() -> std::optional<DisplayRange> {
        if (++queries % 8 == 0) return std::nullopt;
        return Window(span_ns, 2);
      });
    }
  }

  void DoSomething() {
    const int channel = 1 + Below(2);
    switch (Below(12)) {
      case 0:
      case 1: std::ignore = scope->OpenChannel(channel); break;
      case 2:
      case 3: scope->CloseChannel(channel); break;
      case 4: scope->TogglePause(); break;
      case 5: scope->StartAutoSetup(); break;
      case 6: scope->SetTriggerMode(static_cast<TriggerMode>(Below(3))); break;
      case 7: scope->SetTriggerLevel(Below(2) * 5.0); break;
      case 8: span_ns = std::pow(10.0, 4 + Below(6)); break;
      case 9: MakeScope(); break;
      case 10: generator = CreateHsfUsbWave(device); break;
      default:
        if (generator && generator->IsRunning()) return generator->Stop();
        if (generator) std::ignore = Below(2) ? generator->Start() : generator->StartSweep({});
    }
  }

  /// The pauses only vary where the board's thread is when the user acts.
  void Fiddle() {
    for (int steps = Below(16); steps > 0; --steps) {
      DoSomething();
      std::this_thread::sleep_for(std::chrono::microseconds(Below(2) * Below(1500)));
    }
  }

  void ExpectFrames() {
    scope->CloseChannel1();
    scope->CloseChannel2();
    scope->SetTriggerMode(TriggerMode::kAuto);
    ASSERT_TRUE(scope->OpenChannel1());
    ASSERT_TRUE(WaitFor([&, wanted = frames + 2] { return frames >= wanted; }));
  }

  std::mt19937 random{static_cast<unsigned>(testing::UnitTest::GetInstance()->random_seed())};
  std::atomic<double> span_ns = 1e6;
  std::atomic<int> frames = 0;
  std::atomic<int> queries = 0;
  Rig rig;
  simulator::Board& board = rig.Ready(GetParam());
  std::shared_ptr<BasicUsbDev> device;
  std::unique_ptr<BasicSbqUsbWave> scope;
  std::unique_ptr<BasicHsfUsbWave> generator;
};

TEST_P(RandomUse, TheBoardWorksAfterEveryReplug) {
  for (int round = 0; round < Rounds(); ++round) {
    SCOPED_TRACE(fmt::format("round {}, seed {}", round, testing::UnitTest::GetInstance()->random_seed()));
    device = rig.DeviceOf(board);
    MakeScope();
    generator = CreateHsfUsbWave(device);
    Fiddle();
    ASSERT_NO_FATAL_FAILURE(ExpectFrames());

    if (Below(3) == 0) {
      scope->CloseChannel1();
      if (generator) generator->Stop();
      ASSERT_TRUE(GetsClosed(board));
      const simulator::OscilloscopeState left = board.Oscilloscope();
      ASSERT_FALSE(left.channels[0].on || left.channels[1].on || board.Generator().running);
    }
    if (Below(2) == 0) board.SetFaults({.unplug_after_packets = Below(30)});
    Fiddle();
    board.SetFaults({});
    board.Unplug();
    Fiddle();

    // Sometimes the plug bounces, in the middle of the next identification.
    for (int bounces = Below(3); bounces > 0; --bounces) {
      board.Plug();
      std::this_thread::sleep_for(std::chrono::microseconds(Below(1000)));
      board.Unplug();
    }
    // The manager deals with the news of the buses in order, so after this call it has seen every removal.
    rig.manager.OpenPresentDevices();
    ASSERT_TRUE(rig.manager.GetDevices().empty());
    board.Plug();
    ASSERT_TRUE(WaitFor([&] { return !rig.manager.GetReadyDeviceNames().empty(); }));
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, RandomUse,
                         testing::Values("Pard", "Kelv2", "Vask1", "Tamr110", "Ombe205X", "Ombe2062B"),
                         [](const auto& model) { return model.param; });

}  // namespace
}  // namespace korvane::test
