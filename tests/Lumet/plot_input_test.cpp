#include <gmock/gmock.h>

#include <QSignalSpy>
#include <QTest>

#include "Lumet/plots/simple_dso_plot.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/wait.h"

namespace korvane::lumet {
namespace {

using namespace test;

class PlotInput : public testing::Test {
 protected:
  void SetUp() override {
    plot_.AddTrace("CH1", Qt::yellow, PlotUnitType::kVolts);
    plot_.SetTraceScaleAt("CH1", -10, 2);
    plot_.resize(800, 500);
    Show(plot_);
    plot_.repaint();
  }
  double PixelsPerDivision() const { return plot_.area().rect.height() / 10.0; }

  PlotClrMng colors_;
  TriggerParaInfo trigger_;
  DsoReadouts readouts_{.trigger = &trigger_};
  SimpleDsoPlot plot_{colors_, readouts_, nullptr};
};

TEST_F(PlotInput, TheMarkerTheArrowKeysAndTheLevelPointerMoveWhatTheyStandFor) {
  const QPoint marker = plot_.FindTrace("CH1")->marker.center();
  Drag(plot_, marker, marker - QPoint(0, static_cast<int>(2 * PixelsPerDivision())));
  EXPECT_NEAR(plot_.GetTracePosition("CH1"), 4, 0.2) << "two divisions of 2 V up";

  const double before = plot_.GetTracePosition("CH1");
  plot_.setFocus();
  QTest::keyClick(&plot_, Qt::Key_Up);
  EXPECT_NEAR(plot_.GetTracePosition("CH1") - before, 20.0 / plot_.area().rect.height(), 1e-9) << "one pixel";

  const auto level = plot_.GetLevelPointer();
  ASSERT_TRUE(level);
  QSignalSpy reported(&plot_, &SimpleDsoPlot::TriggerLevelChanged);
  Drag(plot_, level->HitRect().center(), level->HitRect().center() - QPoint(0, static_cast<int>(PixelsPerDivision())));
  EXPECT_NEAR(plot_.GetTriggerLevel(), 2, 0.1);
  EXPECT_TRUE(WaitFor([&] { return !reported.isEmpty(); })) << "at the next tick";
  EXPECT_NEAR(reported.takeFirst().at(0).toDouble(), 2, 0.1);
}

}  // namespace
}  // namespace korvane::lumet
