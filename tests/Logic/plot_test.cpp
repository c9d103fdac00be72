// The timing plot on its own: its axis, its texts, and what it draws of a capture.

#include <gmock/gmock.h>

#include <QLineEdit>
#include <QTest>

#include "Logic/plot/logic_plot.h"
#include "Logic/plot/time_texts.h"
#include "tests/support/qt/widgets.h"

namespace korvane::logic {
namespace {

using namespace test;

TEST(TimeAxis, MajorTicksTellTheirTimeAndTheOthersTheirDistanceFromIt) {
  struct Case {
    double start_ps, end_ps;
    std::size_t count;
    std::string first, last;
  };
  const Case cases[] = {
      {0, 1e6, 11, "0 ns", "1000 ns"},
      {12.3, 45.6, 3, "+20 ps", "+40 ps"},         // below a nanosecond
      {1.5e12, 3.5e12, 21, "+500 ms", "+500 ms"},  // steps of 0.1 s read in ms
      {-250e6, 50e6, 31, "+50 us", "+50 us"},      // a window moved before the capture
      {-3e6, 97e6, 10, "0 us", "+90 us"},          // zero lies within the first step: no "-0"
  };
  for (const Case& c : cases) {
    const auto ticks = TimeTicks(c.start_ps, c.end_ps, 100, 1100);
    ASSERT_EQ(ticks.size(), c.count) << c.start_ps;
    EXPECT_EQ(ticks.front().label, c.first);
    EXPECT_EQ(ticks.back().label, c.last);
    for (const TimeTick& tick : ticks) {
      EXPECT_GE(tick.x, 100);
      EXPECT_LE(tick.x, 1100);
    }
  }
  const auto before = TimeTicks(-250e6, 50e6, 0, 1000);
  EXPECT_EQ(before[5].label, "-200 us");
  EXPECT_TRUE(before[5].major);
  EXPECT_EQ(before[5].x, 166);
  // An empty window has none, and takes no logarithm of 0.
  EXPECT_TRUE(TimeTicks(5, 5, 0, 1000).empty());
  EXPECT_TRUE(TimeTicks(5, 1, 0, 1000).empty());
}

TEST(ReadOuts, TakeTheUnitOfTheirOwnSize) {
  EXPECT_EQ(FormatDuration(999), " 999.00 ps");
  EXPECT_EQ(FormatDuration(480'000), " 480.00 ns");
  EXPECT_EQ(FormatDuration(2.5e12), " 2.50 s");
  EXPECT_EQ(FormatFrequency(1.0416e6), " 1.042 MHz");
  EXPECT_EQ(FormatFrequency(1000), " 1000.000 Hz");
  EXPECT_EQ(FormatCursorTime(374'943'253), "374.943253 us");
  EXPECT_EQ(FormatSelectionTime(25e6, 99e6), "25.000 us");
  EXPECT_EQ(FormatValue(5, 0, 16), " 0000 0000 0000 0101");
  EXPECT_EQ(FormatValue(300, 2, 8), "300");
  EXPECT_EQ(FormatValue(3, 4, 8), "0x0003");
}

/// Channel 0 of 8 at 1 MHz: a pulse of one sample in the middle of a million, or none.
LogicLoadFileMng Capture(bool pulse) {
  LogicLoadFileMng captures;
  auto capture =
      std::make_unique<LogicMemFileCp>("capture", LogicMemFileInfo{.channel_count = 8, .sample_rate = 1'000'000});
  capture->Append({0, 0});
  if (pulse) {
    capture->Append({1, 500'000});
    capture->Append({0, 500'001});
  }
  capture->Append({0, 999'999});
  captures.Add(std::move(capture));
  return captures;
}

TEST(LogicPlot, APulseNarrowerThanAPixelStaysVisible) {
  std::vector<QImage> pictures;
  for (const bool pulse : {false, true}) {
    LogicLoadFileMng captures = Capture(pulse);
    LogicPlot plot(captures, "capture");
    plot.resize(1000, 600);
    Show(plot);
    EXPECT_EQ(plot.Rows().size(), 8U);
    plot.SetTimeWindow(0, 999'999e6);
    pictures.push_back(plot.Render());
  }
  LogicLoadFileMng captures = Capture(true);
  LogicPlot plot(captures, "capture");
  plot.resize(1000, 600);
  Show(plot);
  plot.SetTimeWindow(0, 999'999e6);
  const int x = static_cast<int>(plot.XOf(500'000e6));
  const QRect row = plot.Rows()[0].data;
  int differing = 0;
  for (int y = row.top(); y <= row.bottom(); ++y) differing += pictures[0].pixel(x, y) != pictures[1].pixel(x, y);
  EXPECT_GT(differing, row.height() / 3);
  // Elsewhere both are alike.
  for (int y = row.top(); y <= row.bottom(); ++y) EXPECT_EQ(pictures[0].pixel(x + 20, y), pictures[1].pixel(x + 20, y));
}

TEST(LogicPlot, WithoutItsCaptureShowsTheAxisAndSelectsWithinTheFallbacks) {
  LogicLoadFileMng captures;
  LogicPlot plot(captures, kLiveName);
  plot.resize(1000, 600);
  Show(plot);
  EXPECT_EQ(plot.Rows().size(), 16U);
  EXPECT_EQ(plot.EndPs(), 1e6);
  plot.ZoomIn();  // a span of 1000 sample periods of the fallback 1000 ps
  EXPECT_EQ(plot.EndPs() - plot.StartPs(), 0.5e6);
  plot.SetAreaSelection(true);
  plot.SetTimeWindow(-2e6, 3e6);
  const QPoint from(plot.AxisLeft() + 10, plot.DataArea().center().y());
  Drag(plot, from, QPoint(plot.AxisRight() + 50, from.y()));
  const auto [t1, t2] = plot.GetSelectionTimes();
  EXPECT_EQ(t1, 0);    // not before the capture
  EXPECT_EQ(t2, 1e6);  // nor after its fallback duration
}

TEST(LogicPlot, KeepsEachLabelWithinItsColumnAtAnyRowHeight) {
  for (const int height : {320, 600, 1400}) {
    SCOPED_TRACE(height);
    LogicLoadFileMng captures;
    LogicPlot plot(captures, kLiveName);
    plot.resize(1000, height);
    Show(plot);
    const int h = plot.fontMetrics().height();
    QFont font("Times New Roman");
    font.setPixelSize(h);
    const QFontMetrics number_font(font);
    for (const LogicChannelRow& row : plot.Rows()) {
      // A square as tall as the row less half a line, a quarter line below its top.
      EXPECT_EQ(row.check_box.width(), row.check_box.height());
      EXPECT_NEAR(row.check_box.height(), row.label.height() - h / 2.0, 1);
      EXPECT_EQ(row.check_box.top(), row.label.top() + h / 4);
      EXPECT_LT(row.check_box.right(), row.number_text.left());
      // However tall the box, the number and a name of five lines' width still fit in the label.
      EXPECT_GE(row.number_text.width(), number_font.horizontalAdvance("15 - "));
      EXPECT_LT(row.number_text.right(), row.name_text.left());
      EXPECT_GE(row.name_text.width(), 5 * h);
      EXPECT_LT(row.name_text.right(), row.data.left());
    }
  }

  // A long name is cut short at its column: the data beside it looks as it did.
  LogicLoadFileMng captures;
  LogicPlot plot(captures, kLiveName);
  plot.resize(1000, 600);
  Show(plot);
  const LogicChannelRow& row = plot.Rows()[3];
  const QImage before = plot.Render().copy(row.data);
  QTest::mouseClick(&plot, Qt::LeftButton, {}, row.name_text.center());
  ASSERT_NE(plot.NameEditor(), nullptr);
  QTest::keyClicks(plot.NameEditor(), QString(31, 'W'));
  QTest::keyClick(plot.NameEditor(), Qt::Key_Return);
  ASSERT_EQ(plot.Rows()[3].name, QString(31, 'W'));
  EXPECT_EQ(plot.Render().copy(plot.Rows()[3].data), before);
}

}  // namespace
}  // namespace korvane::logic
