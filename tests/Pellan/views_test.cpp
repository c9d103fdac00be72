#include <QListWidget>
#include <QMenuBar>
#include <QProcess>

#include "panes/qt_text.h"
#include "tests/Pellan/designer.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/locations.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using namespace pellan::command;
using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::ElementsAre;

class Views : public Designer {
 protected:
  QStringList Titles() const {
    QStringList titles;
    for (const QWidget* view : frame->Views()) titles << view->windowTitle();
    return titles;
  }
  QStringList Menus() const {
    QStringList titles;
    for (const QAction* menu : frame->menuBar()->actions()) {
      if (menu->isVisible()) titles << menu->text().remove('&');
    }
    return titles;
  }
  AxisRange XRange(CommandId kind) const { return View(kind).plot().GetTimeAxisRange(); }
  AxisRange ValueRange(CommandId kind) const { return View(kind).plot().GetAxisRange(View(kind).trace_name()).value(); }
};

TEST_F(Views, MenusAndWindowsFollowTheDesign) {
  EXPECT_THAT(Menus(), ElementsAre("File", "View", "Filter", "Skin", "Help"));
  EXPECT_FALSE(frame->Action(kSaveFilter)->isEnabled());
  EXPECT_TRUE(WaitFor([&] { return Find<pellan::CInfoBar>(*frame).isVisible(); }));

  DesignByWindow();
  EXPECT_THAT(Titles(), ElementsAre("Amplitude", "Phase", "Group Delay", "Impulse Response", "Step Response",
                                    "Zero-Pole", "Amplitude/dB"));
  EXPECT_THAT(Menus(), ElementsAre("File", "View", "Filter", "Cursor", "Window", "Skin", "Help"));
  EXPECT_TRUE(frame->Action(kFirWindowDesign)->isChecked());

  View(kPhaseView).parentWidget()->close();
  View(kStepView).parentWidget()->close();
  for (int twice = 0; twice < 2; ++twice) Trigger(*frame, "Phase View");
  EXPECT_EQ(Titles().size(), 6);
  EXPECT_EQ(Curve(kPhaseView).size(), 8192U);
  EXPECT_TRUE(frame->Action(kPhaseView)->isChecked());
  EXPECT_FALSE(frame->Action(kStepView)->isChecked());

  DesignIir({});
  EXPECT_EQ(Titles().size(), 7);
  EXPECT_FALSE(frame->Action(kFirWindowDesign)->isChecked());

  InDialog("Windows...", [](QDialog& dialog) {
    Find<QListWidget>(dialog).selectAll();
    Click(dialog, "Close Window(s)");
  });
  EXPECT_THAT(Menus(), ElementsAre("File", "View", "Filter", "Skin", "Help"));
  EXPECT_TRUE(frame->Action(kSaveFilter)->isEnabled());
}

TEST_F(Views, AxesReadHertzSecondsAndSamples) {
  DesignByWindow({{"length", "11"}});
  EXPECT_EQ(XRange(kMagnitudeView), (AxisRange{0, 500}));
  EXPECT_NEAR(Curve(kMagnitudeView).front(), 1, 1e-9);
  EXPECT_EQ(XRange(kImpulseView), (AxisRange{0, 11e6}));
  EXPECT_EQ(Curve(kImpulseView), frame->CurrentFilter()->GetImpulseResponse());
  EXPECT_NEAR(Curve(kStepView).back(), 1, 1e-9);
  EXPECT_THAT(Curve(kGroupDelayView), Each(DoubleNear(5, 1e-3)));
  EXPECT_TRUE(ValueRange(kGroupDelayView).Contains(5));

  DesignByWindow({{"length", "31"}, {"edge1", "180"}, {"window", "hamming"}});
  EXPECT_TRUE(ValueRange(kImpulseView).Contains(std::ranges::max(Curve(kImpulseView))));
  DesignByWindow({{"edge1", "200"}, {"window", "kaiser"}});  // from -0.07 to 0.402: a hair too much for 0.05 a division
  EXPECT_NEAR(ValueRange(kImpulseView).low, -0.4, 1e-9);
  EXPECT_NEAR(ValueRange(kImpulseView).high, 0.6, 1e-9);

  DesignByWindow({{"length", "1501"}, {"sample_rate", "48001"}, {"edge1", "20000"}});
  EXPECT_EQ(XRange(kPhaseView), (AxisRange{0, 24000}));
  EXPECT_TRUE(ValueRange(kGroupDelayView).Contains(750));
  EXPECT_TRUE(ValueRange(kPhaseView).Contains(-1900));
}

TEST_F(Views, ShowTheirOwnPointerOverALabelColumn) {
  DesignByWindow({{"length", "11"}});
  ProfessionalPlot& plot = View(kMagnitudeView).plot();
  const QPoint label = plot.trace_axes().at(0)->column().labels.center();
  MoveMouse(plot, label, Qt::NoButton);
  EXPECT_TRUE(ShowsPointer(plot, ":/Pellan/pointers/open_hand.svg"));
}

TEST_F(Views, TheDecibelRangeOfAnIirFilterEndsALittleBelowItsStopBand) {
  DesignIir({{"method", "Butterworth"}});  // As 15 dB; zeros at half the sample rate
  EXPECT_LT(std::ranges::min(Curve(kLogMagnitudeView)), -200);
  const AxisRange decibels = ValueRange(kLogMagnitudeView);
  EXPECT_LE(decibels.low, -15 * 1.2);
  EXPECT_GT(decibels.low, -30);
  EXPECT_TRUE(decibels.Contains(0));

  DesignByWindow({{"length", "31"}});  // no target: everything in sight
  EXPECT_TRUE(ValueRange(kLogMagnitudeView).Contains(std::ranges::min(Curve(kLogMagnitudeView))));
}

TEST_F(Views, CursorKindsToggleInTheActiveView) {
  DesignByWindow();
  frame->ActivateView(&View(kPhaseView));
  Trigger(*frame, "Track");
  EXPECT_TRUE(View(kPhaseView).plot().IsTrackCursors());
  EXPECT_EQ(View(kPhaseView).plot().GetCursor2Alias(), "Phase");

  frame->ActivateView(&View(kZeroPoleView));
  EXPECT_FALSE(frame->Action(kTrackCursors)->isEnabled());
  Trigger(*frame, "X/Time");
  EXPECT_TRUE(View(kZeroPoleView).plot().IsTimeCursors());
  EXPECT_TRUE(frame->Action(kTimeCursors)->isChecked());
  Trigger(*frame, "X/Time");
  EXPECT_TRUE(View(kZeroPoleView).plot().AreCursorsOff());
  EXPECT_TRUE(frame->Action(kCursorsOff)->isChecked());
}

TEST_F(Views, ZeroPoleAxesAreEqualAndHoldEveryRoot) {
  const auto expect_every_zero_shown = [&] {
    const AxisRange range = XRange(kZeroPoleView);
    EXPECT_EQ(ValueRange(kZeroPoleView), range);
    EXPECT_EQ(range.low, -range.high);
    const auto zeros = frame->CurrentFilter()->GetZeros().value();
    for (const auto& zero : zeros) EXPECT_TRUE(range.Contains(zero.real()) && range.Contains(zero.imag())) << zero;
  };
  DesignByWindow({{"length", "21"}, {"edge1", "130"}});
  expect_every_zero_shown();
  // One zero lies near -6000, beyond the coarsest scale that the plot offers by itself.
  InDialog("Frequency Sampling Method", [](QDialog& dialog) {
    Enter(dialog, {{"frequencies", "0, 0.3, 0.3, 1"}, {"magnitudes", "1, 1, 0, 0"}, {"window", "kaiser"}});
    Enter(dialog, {{"parameter", "5"}});
    Click(dialog, "OK");
  });
  expect_every_zero_shown();

  DesignIir({{"method", "elliptic"}, {"as", "60"}, {"band", "Bandpass"}});
  EXPECT_EQ(XRange(kZeroPoleView), (AxisRange{-1, 1}));
  DesignByWindow({{"length", "1"}});
  EXPECT_EQ(XRange(kZeroPoleView), (AxisRange{-1, 1}));
}

TEST_F(Views, SkinAndReportPaneAreRemembered) {
  EXPECT_EQ(app->CurrentSkin(), Skin::kSilver);
  DesignByWindow();
  Trigger(*frame, "Black Style");
  ASSERT_TRUE(WaitFor([&] { return frame->Action(kInfoBar)->isChecked(); }));
  Trigger(*frame, "FloatToolBar");
  frame->close();

  Start();
  EXPECT_EQ(app->GetSettings().GetInt("ApplicationLook", 0), 216);
  EXPECT_FALSE(Find<pellan::CInfoBar>(*frame).isVisible());
  EXPECT_TRUE(Titles().isEmpty());
}

TEST_F(Views, ReportPaneCoversNoViewAndStaysWhereItIsPut) {
  auto* pane = &Find<pellan::CInfoBar>(*frame);
  EXPECT_FALSE(pane->isFloating());
  EXPECT_EQ(frame->dockWidgetArea(pane), Qt::RightDockWidgetArea);
  DesignByWindow();
  ASSERT_TRUE(pane->isVisible());
  const QRect covered(pane->mapTo(frame.get(), QPoint()), pane->size());
  for (const QWidget* view : frame->Views()) {
    const QWidget* window = view->parentWidget();
    EXPECT_FALSE(QRect(window->mapTo(frame.get(), QPoint()), window->size()).intersects(covered))
        << view->windowTitle().toStdString();
  }

  frame->addDockWidget(Qt::LeftDockWidgetArea, pane);  // as a drag would
  frame->close();
  Start();
  pane = &Find<pellan::CInfoBar>(*frame);
  EXPECT_EQ(frame->dockWidgetArea(pane), Qt::LeftDockWidgetArea);
  EXPECT_TRUE(pane->isVisible());

  pane->setFloating(true);
  pane->setGeometry(300, 250, 220, 180);
  frame->close();
  Start();
  pane = &Find<pellan::CInfoBar>(*frame);
  EXPECT_TRUE(pane->isFloating());
  EXPECT_EQ(pane->geometry(), QRect(300, 250, 220, 180));
}

TEST(Program, StartsAndCloses) {
  QProcess program;
  program.start(PathText(ProgramPath("Pellan")), {});
  ASSERT_TRUE(WaitFor([] { return Presence::RequestClose("CKorvanePellanFrame"); }));
  ASSERT_TRUE(program.waitForFinished());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

}  // namespace
}  // namespace korvane::test
