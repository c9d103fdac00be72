#include <QAbstractItemView>
#include <QScreen>
#include <QSignalSpy>

#include "tests/plot/plot_fixture.h"
#include "tests/support/locations.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using ::testing::ElementsAre;

QString Drawing(const char* relative) { return QString::fromStdString(SourcePath(relative).string()); }

const QString kOpenHand = Drawing("resources/pointers/open_hand.svg");
const QString kClosedHand = Drawing("resources/pointers/closed_hand.svg");

class Gestures : public TwoTracePlot {
 protected:
  Gestures() { EXPECT_TRUE(plot.LoadCursorIcons({kOpenHand, kClosedHand})); }
};

TEST_F(Gestures, ClicksAndTheWheelZoomAboutThePointer) {
  LeftClick(At(200, 50));
  EXPECT_THAT(Time(), Spans(1000, 6000));
  Wheel(plot, At(1000 - 200, 50), 1);
  EXPECT_THAT(Time(), Spans(3000, 5500));
  RightClick(At(0, 50));
  EXPECT_THAT(Time(), Spans(3000, 8000));
  Wheel(plot, At(500, 50), -1);
  EXPECT_THAT(Time(), Spans(500, 10'000));  // Cut to the data.

  for (int i = 0; i < 20; ++i) LeftClick(At(500, 50));
  EXPECT_THAT(Time().span(), ::testing::AllOf(::testing::Ge(10), ::testing::Lt(20)));
}

TEST_F(Gestures, DraggingScrollsAndMovesTheNearestTraceWithoutZooming) {
  plot.SetTimeAxisRange({2000, 7000});
  plot.repaint();
  // On the ramp, in the half that belongs to the other trace.
  QTest::mousePress(&plot, Qt::LeftButton, {}, At(700, 145));
  MoveMouse(plot, At(740, 165));
  EXPECT_TRUE(ShowsPointer(plot, kClosedHand));
  QTest::mouseRelease(&plot, Qt::LeftButton, {}, At(740, 165));
  EXPECT_THAT(Time(), Spans(1800, 6800));
  EXPECT_THAT(Volts(0), Spans(-9, 11));
  EXPECT_THAT(Volts(1), Spans(-10, 10));
}

TEST_F(Gestures, FarFromAnyTraceADragMovesTheTraceOfThatSide) {
  Drag(plot, At(800, 10), At(800, 50));
  Drag(plot, At(200, 50), At(200, 30));
  EXPECT_THAT(Volts(0), Spans(-11, 9));
  EXPECT_THAT(Volts(1), Spans(-8, 12));
}

TEST_F(Gestures, ADragEndsWhenItsReleaseWasLost) {
  QTest::mousePress(&plot, Qt::LeftButton, {}, At(200, 50));
  MoveMouse(plot, At(100, 90), Qt::NoButton);
  QTest::mouseRelease(&plot, Qt::LeftButton, {}, At(200, 50));
  EXPECT_THAT(Time(), Spans(0, 10'000));
  EXPECT_THAT(Volts(0), Spans(-10, 10));
}

TEST_F(Gestures, ScrollingPastTheDataShrinksTheWindowOrShowsAll) {
  plot.ScrollTimeAxis(100);
  EXPECT_THAT(Time(), Spans(1000, 10'000));
  plot.ScrollTimeAxis(2000);
  EXPECT_THAT(Time(), Spans(0, 10'000));
  plot.SetTimeAxisRange({20'000, 30'000});
  EXPECT_THAT(Time(), Spans(20'000, 30'000));
}

TEST_F(Gestures, ArrowKeysMoveOnePixelAlsoWhileAControlHasTheFocus) {
  plot.SetTimeAxisRange({2000, 3000});
  QTest::keyClick(&plot, Qt::Key_Left);
  QTest::keyClick(&Axis(0).controls().reset(), Qt::Key_Left);
  QTest::keyClick(&plot, Qt::Key_Left);
  QTest::keyClick(&plot, Qt::Key_Right);
  EXPECT_THAT(Time(), Spans(2002, 3002));
  QTest::keyClick(&Axis(0).controls().list(), Qt::Key_Up);
  QTest::keyClick(&plot, Qt::Key_Up);
  QTest::keyClick(&plot, Qt::Key_Down);
  for (const int trace : {0, 1}) EXPECT_THAT(Volts(trace), Spans(-10.05, 9.95));
}

TEST_F(Gestures, ALabelColumnScalesAboutTheRowAndDragsItsTrace) {
  const QPoint at_5_volts(Axis(1).column().labels.center().x(), At(0, 100).y());
  MoveMouse(plot, at_5_volts, Qt::NoButton);
  EXPECT_TRUE(ShowsPointer(plot, kOpenHand));
  LeftClick(at_5_volts);
  EXPECT_THAT(Volts(1), Spans(-2.5, 7.5));
  Wheel(plot, at_5_volts, 1);
  EXPECT_THAT(Volts(1), Spans(1.25, 6.25));
  EXPECT_EQ(Axis(1).controls().list().currentText(), "500 mV/Grid");
  Wheel(plot, at_5_volts, -1);
  for (int i = 0; i < 8; ++i) RightClick(at_5_volts);
  EXPECT_THAT(Volts(1), Spans(-145, 55));  // No coarser than 20 V.

  Drag(plot, at_5_volts, at_5_volts + QPoint(0, 40));
  EXPECT_THAT(Volts(1), Spans(-125, 75));
  EXPECT_THAT(Volts(0), Spans(-10, 10));
  EXPECT_THAT(Time(), Spans(0, 10'000));
}

TEST_F(Gestures, WhereAPointerImageCouldNotBeLoadedThePlainPointerShowsAndTheGesturesWork) {
  const QPoint label(Axis(1).column().labels.center().x(), At(0, 100).y());
  for (const char* broken : {"resources/pointers/none.svg", "resources/icons/open.svg", "resources/README.md"}) {
    EXPECT_FALSE(plot.LoadCursorIcons({Drawing(broken), kClosedHand})) << broken;
    MoveMouse(plot, label, Qt::NoButton);
    EXPECT_EQ(plot.cursor().shape(), Qt::ArrowCursor) << broken;
    QTest::mousePress(&plot, Qt::LeftButton, {}, label);
    MoveMouse(plot, label + QPoint(0, 20));
    EXPECT_TRUE(ShowsPointer(plot, kClosedHand)) << "the other one is there";
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, label + QPoint(0, 20));
  }
  EXPECT_THAT(Volts(1), Spans(-7, 13));

  EXPECT_TRUE(plot.LoadCursorIcons({})) << "none asked for";
  QTest::mousePress(&plot, Qt::LeftButton, {}, label);
  MoveMouse(plot, label + QPoint(0, 20));
  EXPECT_EQ(plot.cursor().shape(), Qt::ArrowCursor);
  QTest::mouseRelease(&plot, Qt::LeftButton, {}, label + QPoint(0, 20));
  EXPECT_THAT(Volts(1), Spans(-6, 14));
}

TEST(PointerImages, TheHotSpotIsWhereTheDrawingMarksItAtTheDrawingsOwnSizeAndSharpAtTheScreensRatio) {
  const TempFolder folder;
  // In units of half a pixel, from 10 on; the spot's centre lies at 26, 12.
  const auto path = folder.Write("pointer.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"
      viewBox="10 0 48 48"><g transform="translate(4 2)"><rect id="hotspot" x="20" y="8" width="4" height="4"/></g>
      <rect x="10" y="0" width="48" height="48" fill="#2f8fe0"/></svg>)svg");
  const std::optional<QCursor> pointer = LoadPointerImage(QString::fromStdString(path.string()), 1);
  ASSERT_TRUE(pointer);
  EXPECT_EQ(pointer->hotSpot(), QPoint(8, 6));
  EXPECT_EQ(pointer->pixmap().size(), QSize(24, 24));
  EXPECT_EQ(pointer->pixmap().toImage().pixelColor(23, 23), QColor(0x2f8fe0));

  const std::optional<QCursor> sharp = LoadPointerImage(QString::fromStdString(path.string()), 2);
  ASSERT_TRUE(sharp);
  EXPECT_EQ(sharp->pixmap().size(), QSize(48, 48));
  EXPECT_EQ(sharp->hotSpot(), QPoint(16, 12)) << "in the same pixels";
}

TEST_F(Gestures, TheControlsOfAnAxisChooseAdjustAndReset) {
  AxisControls& controls = Axis(0).controls();
  plot.SetProbeFactor("CH1", 10);
  ASSERT_EQ(controls.list().count(), 11);
  EXPECT_EQ(controls.list().itemText(0), "100 mV/Grid");
  EXPECT_EQ(controls.list().currentText(), "20 V/Grid");

  Choose(controls.list(), "1 V/Grid");
  EXPECT_THAT(Volts(0), Spans(-5, 5));
  plot.MoveTraceOffset(Axis(0), 1.3);
  Click(controls.adjust());
  EXPECT_THAT(Volts(0), Spans(-4, 6));
  Click(controls.reset());
  EXPECT_THAT(Volts(0), Spans(-5, 5));

  plot.SetTraceUnit("CH1", PlotUnitType::kDbV);
  EXPECT_EQ(controls.list().currentText(), "1 dBV/Grid");
}

TEST_F(Gestures, AClosedListStepsOncePerWholeNotch) {
  CProPlotComboBox& list = Axis(0).controls().list();
  for (const double top : {10.0, 5.0}) {
    QWheelEvent half_notch({5, 5}, {}, {}, {0, 60}, {}, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&list, &half_notch);
    EXPECT_THAT(Volts(0), Spans(-top, top));
  }
  for (int i = 0; i < 8; ++i) Wheel(list, {5, 5}, -1);
  EXPECT_EQ(list.currentText(), "20 V/Grid");
}

TEST_F(Gestures, AListAtTheBottomOfTheScreenOpensAboveItsBox) {
  CProPlotComboBox& list = Axis(0).controls().list();
  plot.move(plot.pos() + QPoint(0, plot.screen()->geometry().bottom() - 40 - list.mapToGlobal(QPoint()).y()));
  QTest::mouseClick(&list, Qt::LeftButton);
  const QWidget& open_list = *list.view()->window();
  ASSERT_TRUE(open_list.isVisible());
  EXPECT_EQ(open_list.geometry().bottom() + 1, list.mapToGlobal(QPoint()).y());
  EXPECT_GE(list.view()->viewport()->height(), 11 * 16);
  list.hidePopup();
}

TEST_F(Gestures, ThePositionBarsWindowFollowsTheMouseHoweverNarrow) {
  const PixelRect bar = plot.plot_layout().pos_bar;
  for (const double span : {2500.0, 1.0}) {
    plot.SetTimeAxisRange({5000, 5000 + span});
    const PixelRect window = plot.GetPosBar()->window;
    EXPECT_EQ(window.left, bar.left + bar.width() / 2);
    const QPoint grip(window.left, bar.top + 2);
    EXPECT_NE(plot.RenderPicture().pixelColor(grip), plot.colors().pos_bar_light);
    EXPECT_EQ(plot.RenderPicture().pixelColor(grip - QPoint(1, 0)), plot.colors().pos_bar_light);
    Drag(plot, grip, grip - QPoint(bar.width() / 10, 0));
    EXPECT_THAT(Time(), Spans(4000, 4000 + span));
  }

  plot.SetTimeAxisRange({1234, 2345});
  Click(plot.pos_bar_buttons().adjust());
  EXPECT_THAT(Time(), Spans(1200, 2400));
  Click(plot.pos_bar_buttons().reset());
  EXPECT_THAT(Time(), Spans(0, 10'000));
}

TEST_F(Gestures, ASelectedBandKeepsItsTimesThroughAResizeAndIsZoomedTo) {
  plot.ShowTimeCursors(true);
  plot.SetAreaSelection(true);
  EXPECT_TRUE(plot.AreCursorsOff());
  LeftClick(At(300, 50));
  EXPECT_FALSE(plot.HasSelection());

  Drag(plot, At(600, 50), At(-80, 90));
  ASSERT_TRUE(plot.HasSelection());
  EXPECT_THAT(Time(), Spans(0, 10'000));
  EXPECT_THAT(plot.GetSelectionTexts(), ElementsAre("T1= 0.000 us", "T2= 6.000 us", "|T1-T2|= 6.000 us"));
  const QImage picture = plot.RenderPicture();
  EXPECT_GT(qGreen(picture.pixel(At(590, 33))), qGreen(picture.pixel(At(610, 33))) + 5);

  plot.resize(plot.size() - QSize(500, 0));
  plot.ZoomToSelection();
  EXPECT_THAT(Time(), Spans(0, 6000));
  plot.SetAreaSelection(false);
  EXPECT_FALSE(plot.HasSelection());
}

TEST_F(Gestures, TheContextMenuIsLeftToTheParentWhereTheRightButtonIsFree) {
  const auto swallowed = [this](QPoint point) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, plot.mapToGlobal(point));
    QApplication::sendEvent(&plot, &event);
    return event.isAccepted();
  };
  EXPECT_TRUE(swallowed(At(10, 10)));
  EXPECT_TRUE(swallowed(Axis(0).column().labels.center()));
  EXPECT_FALSE(swallowed({3, 3}));
}

TEST_F(Gestures, GeometryIsReportedAtOnceAndScalesOnceASecond) {
  ProfessionalMathTimePlot quiet(colors, nullptr, {.change_notices = false});
  AddVoltTrace(quiet, "CH1");
  quiet.FitAxisToRange("CH1", {0, 1});
  const QSignalSpy unwanted(&quiet, &ClrMngPlot::TraceScaleChanged);

  PlotGeometry reported;
  std::vector<std::string> notices;
  QObject::connect(&plot, &ClrMngPlot::GeometryChanged, [&] { reported = plot.Geometry(); });
  QObject::connect(&plot, &ClrMngPlot::TraceScaleChanged, [&](const std::string& name) { notices.push_back(name); });
  const std::function<void()> changes[] = {
      [&] { plot.FitAxisToRange("CH1", {0, 1}); }, [&] { plot.SetProbeFactor("CH2", 10); },
      [&] { plot.ZoomTimeAxisInAt(500); },         [&] { plot.resize(700, 500); },
      [&] { AddVoltTrace(plot, "Math"); },         [&] { plot.RemoveTrace("Math"); },
  };
  for (const auto& change : changes) {
    const PlotGeometry before = plot.Geometry();
    change();
    EXPECT_NE(reported, before);
    EXPECT_EQ(reported, plot.Geometry());
  }

  ASSERT_TRUE(WaitFor([&] { return !notices.empty(); }));
  plot.FitAxisToRange("CH1", {0, 2});
  ASSERT_TRUE(WaitFor([&] { return notices.size() > 1; }));
  EXPECT_THAT(notices, ElementsAre("CH2", "CH1"));
  EXPECT_TRUE(unwanted.isEmpty());
}

TEST_F(Gestures, AddingANameAgainOnlyRenamesAndRemovingTakesTheControlsAlong) {
  EXPECT_FALSE(plot.AddTrace(Qt::red, PlotUnitType::kNumber, "CH1", "Input"));
  EXPECT_THAT(plot.GetTraceAliases(), ElementsAre("Input", "CH2"));
  EXPECT_EQ(plot.GetTraceNameByAlias("Input"), "CH1");

  AddVoltTrace(plot, "Math");
  EXPECT_TRUE(Axis(2).controls().list().isVisible());
  // In the middle of a drag on its labels.
  const QPoint labels = Axis(2).column().labels.center();
  QTest::mousePress(&plot, Qt::LeftButton, {}, labels);
  plot.RemoveAllTraces();
  MoveMouse(plot, labels + QPoint(0, 9));
  QTest::mouseRelease(&plot, Qt::LeftButton, {}, labels);
  EXPECT_TRUE(plot.findChildren<QComboBox*>().isEmpty());
}

}  // namespace
}  // namespace korvane::test
