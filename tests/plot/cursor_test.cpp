#include "tests/plot/plot_fixture.h"

namespace korvane::test {
namespace {

using ::testing::ElementsAre;

class Cursors : public TwoTracePlot {
 protected:
  Cursors() { plot.EnableCursors(true); }

  /// From the plot area's corner.
  std::pair<int, int> Positions() const {
    const int origin = plot.IsValueCursors() ? At(0, 0).y() : At(0, 0).x();
    return {plot.cursors()[0].position - origin, plot.cursors()[1].position - origin};
  }
  QPoint Handle(int index) const { return plot.cursors().Handle(index).HitRect().center(); }
  QStringList Readout() {
    plot.repaint();
    QStringList texts;
    for (const ReadoutLine& line : plot.GetCursorReadout()) texts << line.text;
    return texts;
  }
};

TEST_F(Cursors, EachModeStartsTwoDivisionsFromTheMiddleAndHasItsReadout) {
  EXPECT_THAT(Readout(), ElementsAre());
  plot.ShowTimeCursors(true);
  EXPECT_EQ(Positions(), std::pair(300, 700));
  EXPECT_THAT(Readout(), ElementsAre("Cur1   3.00 us ( 1.50 V )", "Cur2   7.00 us ( 3.51 V )", "|ΔX|   4.00 us"));
  EXPECT_EQ(plot.GetCursorReadout()[2].color, plot.GetTraceColor("CH1"));

  plot.ShowTrackCursors(true);
  plot.SetCursor2Source("CH2");
  EXPECT_EQ(Readout()[3], "|ΔY|   7.50 V");
  EXPECT_EQ(plot.GetCursorReadout()[3].color, Qt::white);
  store.RemoveTrack("CH2");
  EXPECT_THAT(Readout().mid(1), ElementsAre("Cur2   7.00 us ( ** )", "|ΔX|   4.00 us", "|ΔY|   **"));

  plot.ShowValueCursors(true);
  EXPECT_FALSE(plot.IsTrackCursors());
  EXPECT_EQ(Positions(), std::pair(120, 280));
  EXPECT_THAT(Readout(), ElementsAre("Cur1  4.00 V", "Cur2  -4.00 V", "|ΔY|  8.00 V"));
}

// Past the end of the data no trace is drawn, so the cursors have no values to read, whatever the window showed before.
TEST_F(Cursors, ReadNoValuesWhereNoTraceIsDrawn) {
  plot.SetTimeAxisRange({20'000, 30'000});
  plot.ShowTrackCursors(true);
  EXPECT_THAT(Readout(),
              ElementsAre("Cur1   23.00 us ( ** )", "Cur2   27.00 us ( ** )", "|ΔX|   4.00 us", "|ΔY|   **"));
  // Nor a line at the value that the earlier window showed, left of both cursors.
  const QImage picture = plot.RenderPicture();
  const int row = plot.ValueToPixelByName("CH1", 1.5);
  for (int x = At(0, 0).x(); x < At(250, 0).x(); ++x) {
    for (int y = row - 2; y <= row + 2; ++y) ASSERT_NE(picture.pixelColor(x, y), plot.GetTraceColor("CH1")) << x;
  }
}

TEST_F(Cursors, AnActiveCursorTakesClicksAndTheWheelFromTheZoom) {
  plot.ShowTimeCursors(true);
  QTest::keyClick(&plot, Qt::Key_C, Qt::ShiftModifier);
  LeftClick(At(850, 50));
  Wheel(plot, At(100, 50), 5);
  RightClick(At(100, 50));
  EXPECT_EQ(Positions(), std::pair(300, 851));
  Wheel(plot, At(100, 50), -1, Qt::ShiftModifier);
  EXPECT_EQ(Positions(), std::pair(299, 850));

  QTest::keyClick(&plot, Qt::Key_C);
  Drag(plot, At(100, 50), At(140, 90));
  EXPECT_EQ(Positions(), std::pair(140, 850));
  LeftClick(At(142, 50));  // On its line: lets it go.
  EXPECT_FALSE(plot.cursors().active());
  EXPECT_THAT(Time(), Spans(0, 10'000));
  EXPECT_THAT(Volts(0), Spans(-10, 10));

  LeftClick(At(0, 50));
  EXPECT_THAT(Time(), Spans(0, 5000));
}

TEST_F(Cursors, WhileDisabledOnlyTheHandlesWork) {
  plot.ShowValueCursors(true);
  plot.EnableCursors(false);
  QTest::keyClick(&plot, Qt::Key_C);
  EXPECT_FALSE(plot.cursors().active());
  MoveMouse(plot, Handle(1), Qt::NoButton);
  EXPECT_EQ(plot.cursor().shape(), Qt::SizeVerCursor);
  Drag(plot, Handle(1), Handle(1) + QPoint(0, 20));
  EXPECT_EQ(Positions(), std::pair(120, 300));
  EXPECT_FALSE(plot.cursors().active());
}

TEST_F(Cursors, ShiftMovesThePairPastTheEdgeAndAParkedHandleComesBack) {
  plot.ShowTimeCursors(true);
  Drag(plot, Handle(0), Handle(0) + QPoint(400, 0), Qt::ShiftModifier);
  EXPECT_EQ(Positions(), std::pair(700, 1100));
  EXPECT_EQ(plot.cursors().Handle(1).direction, Direction::kRight);
  EXPECT_EQ(plot.RenderPicture().pixelColor(Handle(1)), plot.GetTraceColor("CH1"));
  Drag(plot, Handle(1), At(900, -5));
  EXPECT_EQ(Positions(), std::pair(700, 900));
  EXPECT_EQ(plot.cursors().active(), 1);
}

TEST_F(Cursors, KeepTheirValuesThroughZoomResizeAndProbe) {
  plot.ShowTimeCursors(true);
  plot.SetTimeAxisRange({2000, 4000});
  EXPECT_EQ(Positions(), std::pair(500, 2500));
  plot.resize(plot.size() - QSize(500, 0));
  EXPECT_EQ(Positions(), std::pair(250, 1250));

  plot.ShowValueCursors(true);
  Wheel(plot, At(10, 10), 1);
  EXPECT_EQ(Positions(), std::pair(119, 280));
  plot.SetProbeFactor("CH1", 10);
  EXPECT_EQ(Positions().second, 208);
  EXPECT_EQ(Readout()[1], "Cur2  -4.00 V");
}

TEST_F(Cursors, OneWhoseTraceIsGoneStaysInPlaceAndReadsTheFirstTrace) {
  plot.FitAxisToRange("CH2", {-1, 1});
  plot.ShowValueCursors(true);
  plot.SetCursor2Source("CH2");
  EXPECT_EQ(Readout()[1], "Cur2  -400.00 mV");
  plot.RemoveTrace("CH2");
  plot.ValidateCursorSources();
  EXPECT_EQ(plot.GetCursor2Alias(), "CH1");
  EXPECT_EQ(Readout()[1], "Cur2  -4.00 V");
}

}  // namespace
}  // namespace korvane::test
