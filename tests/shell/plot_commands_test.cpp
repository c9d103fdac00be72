#include <gmock/gmock.h>

#include <QWidget>

#include "platform/settings.h"
#include "shell/plot_commands.h"
#include "shell/window_toggle.h"
#include "tests/plot/plot_fixture.h"

namespace korvane::test {
namespace {

CommandState StateOf(const CommandTarget& target, CommandId id) {
  const CommandTarget::Handler* handler = target.FindHandler(id);
  return handler->state ? handler->state() : CommandState{};
}

void RunCommand(const CommandTarget& target, CommandId id) { target.FindHandler(id)->run(); }

class PlotCommands : public TwoTracePlot {
 protected:
  PlotCommands() {
    HandlePlotCommands(
        target_, plot,
        {.settings = settings_, .is_live = [this] { return live_; }, .show_colors = [this] { ++colors_shown_; }});
  }

  CommandTarget target_;
  MemorySettings settings_;
  bool live_ = true;
  int colors_shown_ = 0;
};

TEST_F(PlotCommands, SelectOnlyInATraceThatStandsStill) {
  using namespace command;
  EXPECT_FALSE(StateOf(target_, kAreaSelection).enabled);
  EXPECT_FALSE(StateOf(target_, kAreaSelection).checked.value_or(true));
  live_ = false;
  EXPECT_TRUE(StateOf(target_, kAreaSelection).enabled);
  RunCommand(target_, kAreaSelection);
  EXPECT_TRUE(plot.IsAreaSelection());
  EXPECT_TRUE(StateOf(target_, kAreaSelection).checked.value_or(false));
  EXPECT_FALSE(StateOf(target_, kAreaZoomIn).enabled);

  QTest::mousePress(&plot, Qt::LeftButton, {}, At(100, 50));
  MoveMouse(plot, At(300, 50));
  QTest::mouseRelease(&plot, Qt::LeftButton, {}, At(300, 50));
  ASSERT_TRUE(StateOf(target_, kAreaZoomIn).enabled);
  RunCommand(target_, kAreaZoomIn);
  EXPECT_THAT(Time(), Spans(1000, 3000));
}

TEST_F(PlotCommands, DrawStylesExcludeEachOtherAndTheTableComesAndGoes) {
  using namespace command;
  RunCommand(target_, kDots);
  EXPECT_EQ(StateOf(target_, kDots).checked, true);
  EXPECT_EQ(StateOf(target_, kVectors).checked, false);
  RunCommand(target_, kVectors);
  EXPECT_EQ(StateOf(target_, kDots).checked, false);
  EXPECT_TRUE(StateOf(target_, kVectors).enabled);

  EXPECT_EQ(StateOf(target_, kMeasureDisplay).checked, true);
  RunCommand(target_, kMeasureDisplay);
  EXPECT_FALSE(plot.IsTableShown());
  EXPECT_EQ(StateOf(target_, kMeasureDisplay).checked, false);

  RunCommand(target_, kColorSetting);
  EXPECT_EQ(colors_shown_, 1);
  EXPECT_NE(target_.FindHandler(kCursor), nullptr);
}

TEST(WindowToggle, MakesTheWindowOnceAndTicksWhileItIsVisible) {
  CommandTarget target;
  QWidget owner;
  int made = 0;
  HandleWindowToggle(target, "tool", [&] {
    ++made;
    return new QWidget(&owner, Qt::Tool);
  });
  EXPECT_EQ(StateOf(target, "tool").checked, false);
  EXPECT_EQ(made, 0);
  RunCommand(target, "tool");
  EXPECT_EQ(StateOf(target, "tool").checked, true);
  RunCommand(target, "tool");
  EXPECT_EQ(StateOf(target, "tool").checked, false);
  RunCommand(target, "tool");
  EXPECT_EQ(made, 1);

  delete owner.findChild<QWidget*>();
  EXPECT_EQ(StateOf(target, "tool").checked, false) << "a window that is gone is made anew";
  RunCommand(target, "tool");
  EXPECT_EQ(made, 2);
}

}  // namespace
}  // namespace korvane::test
