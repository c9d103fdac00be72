#include <gmock/gmock.h>

#include <deque>

#include "device/stored_values.h"
#include "generator/generator_controller.h"
#include "tests/support/posted_tasks.h"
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

/// The knob edition's form: narrower duty cycles, sweeps within a tenth of the waveform's highest frequency, and a
/// running sweep that locks its fields.
class KnobGenerator : public test::WithBoards {
 protected:
  static SweepLimits TenthsOf(double max_hz) {
    const auto highest = static_cast<std::uint32_t>(max_hz);
    return {
        .start_hz = {1, highest / 10}, .stop_hz = {10, highest}, .step_hz = {1, highest / 10}, .step_time = {1, 100}};
  }
  bool Reaches(Mode mode) {
    return ui_.RunUntil([&] { return form_.GetState().mode == mode; });
  }

  test::PostedTasks ui_;
  HsfMngCenter store_{settings_, devices_};
  GeneratorController form_{
      store_,
      ui_.Poster(),
      {},
      {.duty_percent = {5, 95}, .sweep_duty_percent = {5, 95}, .sweep_limits = TenthsOf, .locks_running_sweep = true}};
};

TEST_F(KnobGenerator, KeepsDutyAndSweepWithinItsLimitsAndLocksARunningSweep) {
  simulator::Board& board = Plug("Ombe205X");
  ASSERT_TRUE(Reaches(Mode::kStopped));
  form_.SelectWave(kSquareWaveIndex);
  for (const auto& [asked, held] : {std::pair{99, 95}, {1, 5}, {40, 40}}) {
    form_.SetDutyCycle(asked);
    EXPECT_EQ(form_.GetState().duty_percent, held) << asked;
  }

  const auto highest = static_cast<std::uint32_t>(form_.GetMaxFrequencyHz(2));
  form_.SetSweep(
      {.wave_index = 2, .duty_percent = 99, .start_hz = highest, .stop_hz = 1, .step_hz = 0, .step_time = 500});
  GeneratorFormState state = form_.GetState();
  EXPECT_EQ(state.sweep, (SweepSettings{.wave_index = 2,
                                        .duty_percent = 95,
                                        .start_hz = highest / 10,
                                        .stop_hz = 10,
                                        .step_hz = 1,
                                        .step_time = 100}));
  EXPECT_EQ(state.sweep_limits, TenthsOf(highest));
  EXPECT_TRUE(state.duty_enabled && state.sweep_fields_enabled);

  ASSERT_TRUE(form_.StartSweep([] { return false; }));
  EXPECT_EQ(form_.GetState().mode, Mode::kStopped);
  ASSERT_TRUE(form_.StartSweep());
  EXPECT_TRUE(WaitFor([&] { return board.Generator().sweeping; }));
  state = form_.GetState();
  EXPECT_EQ(state.mode, Mode::kSweep);
  EXPECT_TRUE(state.sweep_group_enabled());
  EXPECT_FALSE(state.sweep_fields_enabled || state.duty_enabled || state.wave_group_enabled());
}

TEST_F(Generator, TheDialogsFormLocksOnlyTheOtherModesFields) {
  Plug("Ombe205X");
  ASSERT_TRUE(Reaches(Mode::kStopped));
  form_.SelectWave(kSquareWaveIndex);
  ASSERT_TRUE(form_.StartSweep(SweepSettings{}));
  const GeneratorFormState state = form_.GetState();
  EXPECT_TRUE(state.sweep_fields_enabled && state.duty_enabled);
  EXPECT_FALSE(state.wave_group_enabled());
}

}  // namespace
}  // namespace korvane
