#include <gmock/gmock.h>

#include <deque>

#include "device/stored_values.h"
#include "generator/generator_controller.h"
#include "tests/support/with_boards.h"

namespace korvane {
namespace {

using Mode = GeneratorFormState::Mode;
using test::WaitFor;

class Generator : public test::WithBoards {
 protected:
  /// Plays the UI thread until the form is in that mode.
  bool Reaches(Mode mode) {
    return WaitFor([&] {
      std::unique_lock lock(mutex_);
      const auto tasks = std::exchange(posted_, {});
      lock.unlock();
      for (const auto& task : tasks) task();
      return form_.GetState().mode == mode;
    });
  }

  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
  int board_changes_ = 0;
  HsfMngCenter store_{settings_, devices_};
  GeneratorController form_{store_,
                            [this](std::function<void()> task) {
                              const std::lock_guard lock(mutex_);
                              posted_.push_back(std::move(task));
                            },
                            [this] { ++board_changes_; }};
};

TEST_F(Generator, TakesTheFirstBoardWithAGeneratorAndKeepsItsValuesOverAReplug) {
  Plug("Ombe210");
  simulator::Board& board = Plug("Ombe205X");
  simulator::Board& other = Plug("Ombe210B");
  ASSERT_TRUE(Reaches(Mode::kStopped));
  EXPECT_FALSE(form_.GetState().duty_adjustable);
  form_.SelectWave(kSquareWaveIndex);
  form_.SetFrequency(1234.5);
  form_.SetDutyCycle(30);
  form_.SetAmplitude(99'999);
  form_.SetBias(2000);
  const SweepSettings sweep{.wave_index = 2, .duty_percent = 40, .start_hz = 10, .stop_hz = 900, .step_hz = 5};
  ASSERT_TRUE(form_.StartSweep(sweep));
  EXPECT_TRUE(WaitFor([&] { return board.Generator().sweeping; }));
  EXPECT_FALSE(form_.GetState().wave_group_enabled());

  other.Unplug();
  board.Unplug();
  ASSERT_TRUE(Reaches(Mode::kNoBoard));
  EXPECT_EQ(board_changes_, 2);
  EXPECT_EQ(settings_.GetText(board.DisplayName() + "_DDS_SweepInrcFreq"), "5");

  board.Plug();
  ASSERT_TRUE(Reaches(Mode::kStopped));
  const GeneratorFormState state = form_.GetState();
  EXPECT_EQ(state.frequency_hz, 1234);
  EXPECT_EQ(state.duty_percent, 30);
  EXPECT_TRUE(state.duty_adjustable && state.levels_adjustable);
  EXPECT_EQ(state.amplitude.value, 3162);
  EXPECT_EQ(state.bias.value, 2000);
  EXPECT_EQ(state.sweep, sweep);
}

TEST_F(Generator, TheOutputKeepsToTheWaveformsLimitAndEndsWithTheStore) {
  const simulator::Board& board = Plug("Ombe210B");
  ASSERT_TRUE(Reaches(Mode::kStopped));
  EXPECT_FALSE(form_.GetState().levels_adjustable);
  ASSERT_TRUE(form_.StartOutput());
  EXPECT_FALSE(form_.GetState().sweep_group_enabled());

  form_.SetFrequency(1e12);
  EXPECT_EQ(form_.GetState().frequency_hz, form_.GetMaxFrequencyHz(0));
  const double triangle_limit = form_.GetMaxFrequencyHz(2);
  ASSERT_LT(triangle_limit, form_.GetMaxFrequencyHz(0));
  form_.SelectWave(2);
  EXPECT_TRUE(WaitFor([&] {
    const simulator::GeneratorState generator = board.Generator();
    return generator.running && std::abs(generator.output.frequency_hz - triangle_limit) < 1;
  }));

  store_.SaveAndRelease();
  EXPECT_TRUE(WaitFor([&] { return !board.Generator().running; }));
}

TEST_F(Generator, ABusyBoardIsReportedAndStaysStopped) {
  Plug("Ombe210B").SetHeld(true);
  ASSERT_TRUE(Reaches(Mode::kStopped));
  EXPECT_THAT(form_.StartOutput().Message(), testing::StartsWith("Open the device failed"));
  EXPECT_EQ(form_.GetState().mode, Mode::kStopped);
}

TEST_F(Generator, StoredValuesNeedTheMemoryAndMustSuitTheBoard) {
  const std::string name = Plug("Ombe210B").DisplayName();
  settings_.SetInt(name + "_DDS_Boxing", 40);
  settings_.SetInt(name + "_DDS_DutyCycle", 20);
  EXPECT_EQ(store_.SelectDevice(name)->wave_index(), 0);
  EXPECT_EQ(store_.source()->duty_cycle(), 20);

  settings_.SetBool(kSettingMemoryName, false);
  EXPECT_EQ(store_.SelectDevice(name)->duty_cycle(), 50);
  store_.SaveAndRelease();
  EXPECT_EQ(settings_.GetText(name + "_DDS_DutyCycle"), "20");
}

}  // namespace
}  // namespace korvane
