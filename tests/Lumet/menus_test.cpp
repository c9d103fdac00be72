#include <gmock/gmock.h>

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "Lumet/views/osc_commands.h"
#include "Lumet/views/trigger_group.h"
#include "tests/Lumet/program.h"

namespace korvane::lumet {
namespace {

using namespace test;

QAction& Command(LumetProgram& program, CommandId id) { return *program.Frame().Action(id); }

bool IsMenuShown(LumetProgram& program, const QString& title) {
  for (QAction* action : program.Frame().menuBar()->actions()) {
    if (action->text() == title) return action->isVisible();
  }
  return false;
}

TEST(OscilloscopeMenus, StayInStepWithThePanelAndThePlot) {
  LumetProgram program;
  program.Plug("Ombe210B");
  COscDispView& scope = program.Scope();
  ASSERT_TRUE(WaitFor([&] { return scope.channel_button(1).isEnabled(); }));
  const QList<QMenu*> menus = program.Frame().menuBar()->findChildren<QMenu*>();
  QMenu& channel = **std::ranges::find(menus, QString("Channel(&C)"), &QMenu::title);
  emit channel.aboutToShow();
  EXPECT_EQ(Command(program, "ch1_turn_on").text(), "Open");

  Trigger(program.Frame(), "ch1_turn_on");
  EXPECT_TRUE(scope.channel_button(1).isChecked()) << "the button follows the menu";
  program.Frame().UpdateActions();
  EXPECT_TRUE(Command(program, "ch1_turn_on").isChecked());
  emit channel.aboutToShow();
  EXPECT_EQ(Command(program, "ch1_turn_on").text(), "Close");

  Trigger(program.Frame(), "ch1_probe_1");
  emit channel.aboutToShow();
  EXPECT_EQ(Command(program, "ch1_volts_7").text(), "20 V/Grid") << "scaled by the probe";
  EXPECT_EQ(Find<QComboBox>(scope, "probe1").currentText(), "X10");
  Trigger(program.Frame(), "ch1_volts_3");
  EXPECT_DOUBLE_EQ(scope.dso_plot().GetTraceScale("CH1"), 1.0);
  EXPECT_EQ(scope.channel_knob(1).value(), 3);
  program.Frame().UpdateActions();
  EXPECT_TRUE(Command(program, "ch1_volts_3").isChecked());

  Trigger(program.Frame(), "trigger_style_2");
  EXPECT_EQ(scope.trigger().style().currentText(), "Fall Edge");
  Trigger(program.Frame(), "trigger_mode_1");
  EXPECT_EQ(scope.trigger().mode().currentText(), "Normal");
  program.Frame().UpdateActions();
  EXPECT_FALSE(Command(program, "trigger_style_4").isEnabled()) << "a board without pulse triggers";

  Trigger(program.Frame(), "time_15");
  EXPECT_EQ(scope.time_knob().value(), 15);
  EXPECT_DOUBLE_EQ(scope.dso_plot().time_axis().GetPerDivision(), 1e6);

  for (const auto& [title, panel] : {std::pair{"Math(&M)", "math"}, {"Reference(&E)", "reference"}}) {
    QMenu& menu = **std::ranges::find(menus, QString(title), &QMenu::title);
    EXPECT_TRUE(menu.actions().contains(&Command(program, panel))) << title << " opens its panel too";
  }

  EXPECT_TRUE(IsMenuShown(program, "Channel(&C)"));
  program.Frame().ActivateView(&program.Spectrum());
  EXPECT_FALSE(IsMenuShown(program, "Channel(&C)")) << "the oscilloscope's menus go with its tab";
}

}  // namespace
}  // namespace korvane::lumet
