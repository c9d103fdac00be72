#include <gmock/gmock.h>

#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>

#include "panes/controls/level_control.h"
#include "panes/controls/numeric_edit.h"
#include "scopeui/generator_dialog.h"
#include "tests/Lumet/program.h"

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
  EXPECT_TRUE(Find<LevelControl>(form).isEnabled()) << "this model has amplitude and bias";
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
