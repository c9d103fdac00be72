#include "plot/axes/ticks.h"
#include "tests/plot/plot_fixture.h"

namespace korvane::test {
namespace {

using ::testing::ElementsAre;

QStringList Labels(const std::vector<Tick>& ticks) {
  QStringList labels;
  for (const Tick& tick : ticks) labels << tick.label;
  return labels;
}

TEST(Ticks, EveryTenthIsAbsoluteAndTheRestRelativeToIt) {
  struct Case {
    TimeAxisType type;
    double start;
    double span;
    const char* labels;
  };
  const Case cases[] = {
      {TimeAxisType::kTime, 0, 1000,
       "0 ns,+100 ns,+200 ns,+300 ns,+400 ns,+500 ns,+600 ns,+700 ns,+800 ns,+900 ns,1000 ns"},
      {TimeAxisType::kTime, -12.5e6, 4e6, "-2 ms,-1 ms,-10 ms,-9 ms"},
      {TimeAxisType::kFrequency, 18e3, 4e3, "+8K,+9K,20K,+1K,+2K"},
      {TimeAxisType::kFrequency, 49.8, 0.4, "+0.8,+0.9,50.0,+0.1,+0.2"},
      {TimeAxisType::kNumber, 2.8, 0.4, "+0.80,+0.90,3.00,+0.10,+0.20"},
      {TimeAxisType::kTime, 1e30, 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Labels(LinearTicks({.type = c.type, .start = c.start, .span = c.span}, 2)).join(','), c.labels);
  }
  EXPECT_THAT(Labels(DecadeTicks({.start = 1, .span = 5})), ElementsAre("1", "10", "100", "1K", "10K", "100K", "1M"));
}

TEST(Ticks, AnEndBetweenTicksTakesTheDecimalsThatTellIt) {
  const auto end_label = [](TimeAxisType type, double end) {
    return EndLabel({.type = type, .start = 0, .span = end}, end, 2);
  };
  EXPECT_EQ(end_label(TimeAxisType::kTime, 20e6 / 3), "6.67 ms");
  EXPECT_EQ(end_label(TimeAxisType::kTime, 82e6), "82 ms");
  EXPECT_EQ(end_label(TimeAxisType::kFrequency, 750), "750");
  EXPECT_EQ(end_label(TimeAxisType::kNumber, 64), "64.00");
  EXPECT_EQ(end_label(TimeAxisType::kNumber, 1.0 / 3), "0.3333");
  EXPECT_EQ(end_label(TimeAxisType::kNumber, 69.25403), "69.254");

  // An end short of the ticks' unit reads in its own.
  EXPECT_EQ(EndLabel({.type = TimeAxisType::kFrequency, .start = 1, .span = 1e6}, 1, 2), "1");
  EXPECT_EQ(EndLabel({.type = TimeAxisType::kFrequency, .start = 150, .span = 1e5}, 150, 2), "150");
  EXPECT_EQ(EndLabel({.type = TimeAxisType::kTime, .start = 500, .span = 1e7}, 500, 2), "500 ns");
  EXPECT_EQ(EndLabel({.type = TimeAxisType::kFrequency, .start = 0, .span = 1e6}, 2500, 2), "2.5K");

  EXPECT_EQ(LogEndLabel(997), "997");
  EXPECT_EQ(LogEndLabel(1500), "1.5K");
  EXPECT_EQ(LogEndLabel(20'000), "20K");
  EXPECT_EQ(LogEndLabel(1'234'567), "1.23M");
}

TEST(Ticks, DivisionLabelsReadMillivoltsOnFineScalesAndNeverMinusZero) {
  EXPECT_THAT(DivisionLabels(-0.1 * 3 - 1e-16, 0.1, 3, true), ElementsAre("-300.000", "-200.000", "-100.000", "0.000"));
  EXPECT_THAT(DivisionLabels(-0.5, 0.5, 1, false), ElementsAre("-0.500", "0.000"));
}

TEST(TimeAxes, ZoomingInStopsAtTenSteps) {
  professionalrecordtimeaxis axis(0, 200, {});
  axis.SetStrip({100, 0, 1100, 0});
  EXPECT_FALSE(axis.ZoomInAt(350, 10.001));
  EXPECT_TRUE(axis.ZoomInAt(350, 10));
  EXPECT_THAT(axis.GetRange(), Spans(25, 125));
  axis.ZoomOutAt(350);
  EXPECT_THAT(axis.GetRange(), Spans(0, 200));
}

TEST(TimeAxes, AligningWidensToWholeTicksOnce) {
  professionalrecordtimeaxis axis(0.33, 0.8, {});
  for (int again = 0; again < 3; ++again) {
    axis.AlignToTicks();
    EXPECT_THAT(axis.GetRange(), Spans(0.3, 1.2));
  }
}

TEST(TimeAxes, TheOscilloscopeResetsToEvenTicksAboutTheTrigger) {
  for (const auto& [span, half] : {std::pair{700.0, 300.0}, {350.0, 100.0}, {1000.0, 500.0}, {300.0, 150.0}}) {
    professionaldsotimeaxis axis(12345, span);
    axis.ResetRange({0, 1});
    EXPECT_THAT(axis.GetRange(), Spans(-half, half)) << span;
  }
}

TEST(Layout, GivesEachTraceAColumnOnAlternateSides) {
  const std::pair<int, int> sides[] = {{25, 975}, {115, 975}, {115, 885}, {205, 885}};
  for (int traces = 0; traces < 4; ++traces) {
    const PlotLayout layout = ComputePlotLayout({1000, 600}, 16, {}, traces, 0);
    EXPECT_EQ(layout.area, (PixelRect{sides[traces].first, 44, sides[traces].second, 524})) << traces;
  }
  const PlotLayout layout = ComputePlotLayout({1000, 600}, 16, {.pos_bar = true, .rows_below = 4}, 3, 2);
  EXPECT_EQ(layout.area, (PixelRect{205, 100, 885, 460}));
  EXPECT_EQ(layout.pos_bar, (PixelRect{205, 36, 825, 68}));
  EXPECT_EQ(layout.columns[0].labels, QRect(103, 100, 70, 360));
  EXPECT_EQ(layout.columns[1].labels, QRect(917, 100, 70, 360));
  EXPECT_EQ(layout.columns[2].panel, QRect(9, 84, 78, 392));
  EXPECT_EQ(layout.table, QRect(6, 544, 988, 48));
}

TEST(Pointers, BecomeArrowsOnlyBeyondTheEnds) {
  const PixelRect area{100, 50, 300, 250};
  const Pointer down = PlaceTimePointer(0, {0, 10}, area, 20);
  EXPECT_EQ(down.Corners(), QPolygon({{100, 50}, {92, 46}, {92, 30}, {108, 30}, {108, 46}}));
  EXPECT_THAT(down.Glyph(), ElementsAre(QLine(100, 47, 100, 33), QLine(95, 33, 105, 33)));

  const auto place = [](const Pointer& pointer) { return std::pair(pointer.tip, pointer.direction); };
  EXPECT_EQ(place(PlaceTimePointer(10, {0, 10}, area, 20)), std::pair(QPoint(300, 50), Direction::kDown));
  EXPECT_EQ(place(PlaceTimePointer(11, {0, 10}, area, 20)), std::pair(QPoint(300, 42), Direction::kRight));
  EXPECT_EQ(place(PlaceTimePointer(-1, {0, 10}, area, 20)), std::pair(QPoint(100, 42), Direction::kLeft));
  EXPECT_EQ(place(PlaceValuePointer(2, {0, 10}, 70, Direction::kLeft, area, 20)),
            std::pair(QPoint(72, 210), Direction::kLeft));
  EXPECT_EQ(place(PlaceValuePointer(11, {0, 10}, 330, Direction::kRight, area, 20)),
            std::pair(QPoint(320, 50), Direction::kUp));
}

TEST(DropList, OpensUpwardsWhenFewerThanFiveRowsFitBelow) {
  const QRect screen(0, 0, 1000, 800);
  EXPECT_EQ(PlaceDropList({10, 100, 78, 18}, {60, 178}, 16, screen), QRect(10, 118, 78, 178));
  EXPECT_EQ(PlaceDropList({10, 702, 78, 18}, {60, 178}, 16, screen), QRect(10, 720, 78, 80));
  EXPECT_EQ(PlaceDropList({950, 703, 78, 18}, {90, 178}, 16, screen), QRect(910, 525, 90, 178));
}

}  // namespace
}  // namespace korvane::test
