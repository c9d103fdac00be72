#include <gmock/gmock.h>

#include <QCheckBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "panes/controls/level_control.h"
#include "panes/controls/numeric_edit.h"
#include "scopeui/generator_dialog.h"
#include "tests/Lumet/program.h"
#include "tests/support/qt/forms.h"

namespace korvane::lumet {
namespace {

using namespace test;

TEST(GeneratorPane, RunsOutputOrSweepOneAtATimeWithLevelsOnlyWhereTheBoardHasThem) {
  LumetProgram program;
  auto& pane = Find<QDockWidget>(program.Frame(), "DDS");
  ASSERT_TRUE(pane.isVisible()) << "docked at the right";
  Trigger(program.Frame(), "generator");
  EXPECT_FALSE(pane.isVisible());
  Trigger(program.Frame(), "generator");
  ASSERT_TRUE(pane.isVisible());
  auto& form = Find<CHsfDialog>(pane);
  auto& output = static_cast<QCheckBox&>(FindButton(form, "Output"));
  auto& sweep = static_cast<QCheckBox&>(FindButton(form, "Sweep"));
  EXPECT_FALSE(output.isEnabled()) << "no board yet";

  simulator::Board& board = program.Bench().Plug("Ombe205X");
  ASSERT_TRUE(WaitFor([&] { return output.isEnabled(); }));
  EXPECT_TRUE(Find<QSlider>(Find<LevelControl>(form)).isEnabled()) << "this model has amplitude and bias";
  auto& step_time = Find<NumericEdit>(form, "Time Step(ms)");
  EXPECT_TRUE(step_time.isEnabled());
  Click(output);
  ASSERT_TRUE(WaitFor([&] { return board.Generator().running; }));
  EXPECT_FALSE(sweep.isEnabled()) << "one at a time";
  EXPECT_FALSE(step_time.isEnabled());
  const QList<QLabel*> units = form.findChildren<QLabel*>();
  const auto unit = std::ranges::find(units, QString("X100ms"), &QLabel::text);
  ASSERT_NE(unit, units.end()) << "the time step counts in hundreds of milliseconds";
  EXPECT_FALSE((*unit)->isEnabled());
  Click(output);
  EXPECT_TRUE(WaitFor([&] { return !board.Generator().running; }));
  EXPECT_TRUE(sweep.isEnabled());
}

TEST(GeneratorPane, LevelsShowTheirWholeRangeUntilAnOmbe205XComesAndOnlySlidersAndArrowsWaitForIt) {
  LumetProgram program;
  auto& form = Find<CHsfDialog>(Find<QDockWidget>(program.Frame(), "DDS"));
  const auto levels_shown = [&](bool adjustable) {
    for (const QString name : {"Amplitude", "Bias"}) {
      const auto& level = Find<LevelControl>(form, name);
      EXPECT_EQ(Find<QSlider>(level).isEnabled(), adjustable) << name.toStdString();
      EXPECT_EQ(FindButton(level, "Up").isEnabled() || FindButton(level, "Down").isEnabled(), adjustable);
      EXPECT_TRUE(List(level).isEnabled()) << "a step can be chosen at any time";
    }
  };
  const auto& amplitude = Find<QSlider>(Find<LevelControl>(form, "Amplitude"));
  const auto& bias = Find<QSlider>(Find<LevelControl>(form, "Bias"));
  levels_shown(false);
  EXPECT_THAT((std::array{amplitude.minimum(), amplitude.maximum(), amplitude.value()}),
              testing::ElementsAre(0, 4096, 2040));
  EXPECT_THAT((std::array{bias.minimum(), bias.maximum(), bias.value()}), testing::ElementsAre(0, 4096, 1624));

  simulator::Board& board = program.Bench().Plug("Ombe210B");
  ASSERT_TRUE(WaitFor([&] { return FindButton(form, "Output").isEnabled(); }));
  levels_shown(false);
  EXPECT_EQ(amplitude.maximum(), 4096) << "a board without levels gives no range";
  board.Unplug();
  ASSERT_TRUE(WaitFor([&] { return !FindButton(form, "Output").isEnabled(); }));
  program.Bench().Plug("Ombe205X");
  ASSERT_TRUE(WaitFor([&] { return FindButton(form, "Output").isEnabled(); }));
  levels_shown(true);
}

TEST(GeneratorPane, ABoardThatGoesLeavesItsValuesAndOnlyOneWithLevelsChangesThem) {
  LumetProgram program;
  auto& form = Find<CHsfDialog>(Find<QDockWidget>(program.Frame(), "DDS"));
  auto& wave_group = Find<QGroupBox>(form, "Wave");
  auto& output = FindButton(wave_group, "Output");
  auto& amplitude = Find<LevelControl>(form, "Amplitude");
  auto& bias = Find<LevelControl>(form, "Bias");
  simulator::Board& board = program.Bench().Plug("Ombe205X");
  ASSERT_TRUE(WaitFor([&] { return output.isEnabled(); }));
  Choose(List(wave_group), "Square");
  Type(Edit(wave_group, "Freq(Hz)"), "2500");
  Type(Edit(Find<QGroupBox>(form, "Sweep"), "Stop Freq(Hz)"), "9000");
  Click(FindButton(amplitude, "Up"));
  Click(FindButton(bias, "Down"));
  const auto levels = [&] {
    std::vector<int> shown;
    for (const LevelControl* level : {&amplitude, &bias}) {
      const auto& slider = Find<QSlider>(*level);
      shown.insert(shown.end(), {slider.minimum(), slider.maximum(), slider.value()});
    }
    return shown;
  };
  const std::vector<int> board_levels = levels();
  ASSERT_NE(board_levels, (std::vector<int>{0, 4096, 2040, 0, 4096, 1624})) << "the board's, not the first ones";

  board.Unplug();
  ASSERT_TRUE(WaitFor([&] { return !output.isEnabled(); }));
  EXPECT_EQ(levels(), board_levels);
  EXPECT_FALSE(Find<QSlider>(amplitude).isEnabled());
  EXPECT_EQ(List(wave_group).currentText(), "Square");
  EXPECT_EQ(Edit(wave_group, "Freq(Hz)").text().toDouble(), 2500);
  EXPECT_EQ(Edit(Find<QGroupBox>(form, "Sweep"), "Stop Freq(Hz)").text(), "9000");

  program.Bench().Plug("Ombe210B");
  ASSERT_TRUE(WaitFor([&] { return output.isEnabled(); }));
  EXPECT_EQ(Edit(wave_group, "Freq(Hz)").text().toDouble(), 1000) << "this board's own";
  EXPECT_EQ(levels(), board_levels) << "a board without levels leaves them as they stand";
}

TEST(GeneratorPane, ChoosesAndRestoresEachWaveformByItsCodeWhereverTheBoardListsIt) {
  using enum simulator::Shape;
  // No entry stands where its place among all seven waveforms, or in the order of the codes, would put it.
  simulator::BoardModel model = simulator::ModelNamed("Ombe210B");
  model.generator->wave_codes = {64, 4, 2, 16};
  const auto bench = std::make_shared<simulator::Bench>(simulator::Pace::kRealTime);
  simulator::Board& board = bench->Plug(model);
  std::optional<LumetProgram> program(std::in_place, bench);
  const auto group = [&](const QString& title) -> QWidget& {
    return Find<QGroupBox>(Find<CHsfDialog>(Find<QDockWidget>(program->Frame(), "DDS")), title);
  };
  const auto box = [&](const QString& group_title) -> QAbstractButton& {
    return FindButton(group(group_title), group_title == "Wave" ? "Output" : "Sweep");
  };
  const auto emits = [&](simulator::Shape shape, bool sweeping) {
    return WaitFor([&] {
      const simulator::GeneratorState now = board.Generator();
      return now.running && now.sweeping == sweeping && now.output.shape == shape;
    });
  };
  const auto stop = [&](const QString& group_title) {
    Click(box(group_title));
    return WaitFor([&] { return !board.Generator().running; });
  };
  ASSERT_TRUE(WaitFor([&] { return box("Wave").isEnabled(); }));
  for (const QString title : {"Wave", "Sweep"}) {
    EXPECT_THAT(Entries(List(group(title))), testing::ElementsAre("Mix", "Triangular", "Square", "Down Sawtooth"));
    EXPECT_EQ(List(group(title)).currentText(), "Mix") << "the board's first waveform, on first use";
  }

  Click(box("Wave"));
  EXPECT_TRUE(emits(kMix, false));
  const std::pair<QString, simulator::Shape> choices[] = {
      {"Square", kSquare}, {"Down Sawtooth", kRampDown}, {"Mix", kMix}, {"Triangular", kTriangle}};
  for (const auto& [name, shape] : choices) {
    Choose(List(group("Wave")), name);
    EXPECT_TRUE(emits(shape, false)) << name.toStdString();
    EXPECT_EQ(Edit(group("Wave"), "Duty(%)").isEnabled(), name == "Square") << name.toStdString();
  }
  ASSERT_TRUE(stop("Wave"));
  Choose(List(group("Sweep")), "Down Sawtooth");
  Click(box("Sweep"));
  EXPECT_TRUE(emits(kRampDown, true));
  ASSERT_TRUE(stop("Sweep"));

  program.emplace(bench);
  ASSERT_TRUE(WaitFor([&] { return box("Wave").isEnabled(); }));
  EXPECT_EQ(List(group("Wave")).currentText(), "Triangular");
  EXPECT_EQ(List(group("Sweep")).currentText(), "Down Sawtooth");
  Click(box("Wave"));
  EXPECT_TRUE(emits(kTriangle, false)) << "the stored waveform, where the board lists it";
  ASSERT_TRUE(stop("Wave"));
  Click(box("Sweep"));
  EXPECT_TRUE(emits(kRampDown, true));
}

TEST(GeneratorPane, KeepsTheSweepWithinATenthOfItsWaveformsHighestFrequency) {
  LumetProgram program;
  simulator::Board& board = program.Bench().Plug("Ombe205X");
  auto& sweep_group = Find<QGroupBox>(Find<CHsfDialog>(Find<QDockWidget>(program.Frame(), "DDS")), "Sweep");
  auto& sweep = FindButton(sweep_group, "Sweep");
  ASSERT_TRUE(WaitFor([&] { return sweep.isEnabled(); }));
  auto& start = static_cast<NumericEdit&>(Edit(sweep_group, "Start Freq(Hz)"));
  auto& stop = static_cast<NumericEdit&>(Edit(sweep_group, "Stop Freq(Hz)"));
  auto& step = static_cast<NumericEdit&>(Edit(sweep_group, "Freq Step(Hz)"));

  // The board's sine reaches 10 MHz, its other waveforms 1 MHz.
  Choose(List(sweep_group), "Sine");
  Type(start, "900000");
  Type(step, "500000");
  Type(stop, "5000000");
  EXPECT_EQ(start.Value(), 900'000);
  Click(sweep);
  ASSERT_TRUE(WaitFor([&] { return board.Generator().sweeping; }));
  Click(sweep);
  ASSERT_TRUE(WaitFor([&] { return !board.Generator().running; }));

  Choose(List(sweep_group), "Square");
  EXPECT_EQ(start.Value(), 100'000) << "lowered to a tenth of the square's highest";
  EXPECT_EQ(step.Value(), 100'000);
  EXPECT_EQ(stop.Value(), 5'000'000) << "only raised to its least";
  start.setFocus();
  QTest::keyClick(&start, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&start, "150000");
  EXPECT_EQ(start.Value(), 15'000) << "beyond the square's tenth, the last digit is not taken";
  Type(start, "90000");
  EXPECT_EQ(start.Value(), 90'000);
  Click(sweep);
  ASSERT_TRUE(WaitFor([&] { return board.Generator().sweeping; }));
  EXPECT_EQ(board.Generator().sweep.stop_hz, 1'000'000) << "the square's highest";
  EXPECT_EQ(stop.Value(), 1'000'000) << "the field shows the stop that the board sweeps to";
  EXPECT_EQ(start.Value(), 90'000);
}

TEST(GeneratorPane, TakesNoFrequencyBeyondTheHighestOfTheChosenWaveform) {
  LumetProgram program;
  simulator::Board& board = program.Bench().Plug("Ombe205X");
  auto& wave_group = Find<QGroupBox>(Find<CHsfDialog>(Find<QDockWidget>(program.Frame(), "DDS")), "Wave");
  auto& output = FindButton(wave_group, "Output");
  ASSERT_TRUE(WaitFor([&] { return output.isEnabled(); }));
  auto& frequency = static_cast<NumericEdit&>(Edit(wave_group, "Freq(Hz)"));
  const auto type_digits = [&](const QString& digits) {
    frequency.setFocus();
    QTest::keyClick(&frequency, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&frequency, digits);
  };

  // The board's sine reaches 10 MHz, its other waveforms 1 MHz.
  Choose(List(wave_group), "Sine");
  Type(frequency, "5000000");
  EXPECT_EQ(frequency.Value(), 5'000'000);
  type_digits("20000000");
  EXPECT_EQ(frequency.Value(), 2'000'000) << "beyond the sine's highest, the last digit is not taken";
  Type(frequency, "10000000");
  Click(output);
  ASSERT_TRUE(WaitFor([&] { return board.Generator().running; }));
  EXPECT_TRUE(WaitFor([&] { return board.Generator().output.frequency_hz == 10'000'000; }));

  Choose(List(wave_group), "Square");
  EXPECT_EQ(frequency.Value(), 1'000'000) << "lowered to the square's highest";
  EXPECT_TRUE(WaitFor([&] { return board.Generator().output.frequency_hz == 1'000'000; }));
  type_digits("1500000");
  EXPECT_EQ(frequency.Value(), 150'000) << "the square's range, not the sine's";
  Type(frequency, "1000000");
  EXPECT_EQ(frequency.Value(), 1'000'000);
}

}  // namespace
}  // namespace korvane::lumet

namespace korvane::lumet {
namespace {

using namespace test;

TEST(GeneratorPane, ExitStopsTheOutputBeforeTheBoardIsLetGo) {
  auto bench = std::make_shared<simulator::Bench>(simulator::Pace::kRealTime);
  simulator::Board& board = bench->Plug("Ombe205X");
  {
    LumetProgram program(bench);
    auto& form = Find<CHsfDialog>(Find<QDockWidget>(program.Frame(), "DDS"));
    auto& output = static_cast<QCheckBox&>(FindButton(form, "Output"));
    ASSERT_TRUE(WaitFor([&] { return output.isEnabled(); }));
    Click(output);
    ASSERT_TRUE(WaitFor([&] { return board.Generator().running; }));
  }
  EXPECT_FALSE(board.Generator().running) << "stopped by the time the program has gone";
}

}  // namespace
}  // namespace korvane::lumet
