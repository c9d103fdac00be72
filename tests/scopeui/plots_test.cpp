#include <QSignalSpy>
#include <random>

#include "plot/drawing/dirty_tiles.h"
#include "scope/passfail/pass_fail_info.h"
#include "scopeui/plots/lissajous_plot.h"
#include "scopeui/plots/measure_format.h"
#include "scopeui/plots/pass_fail_plot.h"
#include "scopeui/plots/spectrum_plot.h"
#include "tests/plot/drawn_texts.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

QRect AboveArea(const ProfessionalPlot& plot) { return {plot.area().rect.left, 0, plot.area().rect.width(), 30}; }

class Oscilloscope : public ::testing::Test {
 protected:
  Oscilloscope() {
    WriteTrack(
        store, "CH1", [](double /*time*/) { return 2; }, -5000);
    plot.SetWaveMng(&store);
    AddVoltTrace(plot, "CH1", MeasureReadouts(flags[0], measures));
    AddVoltTrace(plot, "CH2", MeasureReadouts(flags[1], measures));
    plot.SetTimeAxisRange({-5000, 5000});
    ShowWithRoundArea(plot);
  }

  QPoint At(int x, int y) const { return InArea(plot, x, y); }

  PlotClrMng colors;
  WaveMng store;
  TriggerParaInfo trigger;
  ReadoutSwitches switches;
  HardFreqInfo counter{true, true, kChannel1, 1234.5};
  std::array<MeasureShowFlags, 2> flags{};
  ViewMeasureInfo measures{.status = ChannelStatus::kNextFrame, .sample_rate_hz = 2'000'000, .range_top = 5};
  SbqPassFailInfo test;
  Legible<ProfessionalPassFailDsoPlot> plot{colors, DsoReadouts{&trigger, &switches, &counter}, test, nullptr,
                                            kOptions};
};

TEST_F(Oscilloscope, ShowsRunStateTriggerAndRates) {
  const std::pair<ChannelStatus, const char*> tags[] = {{ChannelStatus::kAutoSetup, "Auto"},
                                                        {ChannelStatus::kFirstFrame, "Run"},
                                                        {ChannelStatus::kWaitingForTrigger, "Wait"},
                                                        {ChannelStatus::kSingleDone, "Stop"}};
  trigger = {.mode = TriggerMode::kNormal, .source = TriggerSource::kCh2};
  plot.SetTriggerLevel(0.25);
  for (const auto& [state, tag] : tags) {
    plot.SetRunState(state, 0);
    EXPECT_THAT(plot.TextsIn(AboveArea(plot)), ElementsAre(tag, "250.000 mV", "CH2", "Normal"));
  }
  EXPECT_THAT(plot.TextsIn({0, plot.height() - 35, plot.width(), 35}),
              ElementsAre("Sample 2 MHz", "Freq Counter F = 1.234500 KHz"));
  store.RemoveAllTracks();
  measures.status = ChannelStatus::kStopped;
  EXPECT_THAT(plot.GetRateLabels(), ElementsAre("Sample 0 Hz"));

  WriteTrack(store, "CH1", [](double /*time*/) { return 2; });
  plot.ShowTimeCursors(true);
  EXPECT_EQ(plot.GetCursorReadout().back().text, "1/|ΔX| 250.000 KHz");
}

// The level's pointer is the one thing that a frame draws over the label columns.
TEST_F(Oscilloscope, NewFramesLeaveNothingOfTheLevelPointerOrReadingsBefore) {
  flags[0][Reading::kMax] = true;
  plot.LayoutPlot();
  const std::function<void()> frames[] = {
      [&] { trigger.source = TriggerSource::kCh1; },
      [&] { plot.SetTriggerLevel(1.5); },
      [&] { plot.SetTriggerLevel(-3); },
      [&] { measures.maximum = 4; },
      [&] { trigger.source = TriggerSource::kCh2; },
      [&] { plot.SetRunState(ChannelStatus::kWaitingForTrigger, 0); },
      [&] { measures.sample_rate_hz = 125'000'000; },
      [&] { plot.SetRollMode(true); },
      [&] { plot.SetRollMode(false); },
      [&] { store.RemoveAllTracks(); },
  };
  for (const auto& next : frames) {
    next();
    ExpectNewDataShownWhole(plot);
  }
}

TEST_F(Oscilloscope, TheTagBlinksWhileFramesArrive) {
  const QPoint tag(plot.area().rect.left, 6);
  plot.SetRunState(ChannelStatus::kNextFrame, 1);
  ASSERT_TRUE(WaitFor([&] { return plot.IsBlinkOn(); }));
  EXPECT_EQ(plot.RenderPicture().pixelColor(tag), QColor(0xB4C8B4));
  plot.SetRunState(ChannelStatus::kStopped, 0);
  EXPECT_EQ(plot.RenderPicture().pixelColor(tag), plot.colors().background);

  int frames = 0;
  for (const bool on : {true, false}) {
    ASSERT_TRUE(WaitFor([&] {
      plot.SetRunState(ChannelStatus::kNextFrame, ++frames);
      return plot.IsBlinkOn() == on;
    }));
  }
}

TEST_F(Oscilloscope, ADraggedLevelStopsAtTheAxisEndAndIsReportedOnce) {
  const QSignalSpy reports(&plot, &ProfessionalDsoPlot::TriggerLevelChanged);
  const QPoint grip = plot.GetLevelPointer()->HitRect().center();
  QTest::mousePress(&plot, Qt::LeftButton, {}, grip);
  MoveMouse(plot, grip + QPoint(0, 30));
  plot.SetTriggerLevel(0);
  EXPECT_DOUBLE_EQ(plot.GetTriggerLevel(), -1.5);
  EXPECT_THAT(plot.TextsIn(ToQRect(plot.area().rect)), ElementsAre("-1.500 V"));
  MoveMouse(plot, grip - QPoint(0, 250));
  QTest::mouseRelease(&plot, Qt::LeftButton, {}, grip - QPoint(0, 250));

  ASSERT_TRUE(WaitFor([&] { return !reports.isEmpty(); }));
  EXPECT_EQ(reports.last().front().toDouble(), 10);
  EXPECT_THAT(*plot.GetAxisRange("CH1"), Spans(-10, 10));
  plot.SetTriggerLevel(-11);
  EXPECT_EQ(plot.GetLevelPointer()->direction, Direction::kDown);
  plot.RemoveTrace("CH1");
  EXPECT_FALSE(plot.GetLevelPointer());
}

TEST_F(Oscilloscope, TheTableTakesItsRowsFromThePlotAreaAndStartsEachTraceOnANewRow) {
  flags[0].shown.fill(true);
  flags[1][Reading::kPhase] = true;
  plot.LayoutPlot();
  // Eight columns: three rows, one row, and one to spare.
  EXPECT_EQ(plot.area().rect.height(), 400 - 5 * 16);
  const QRect table = plot.plot_layout().table;
  EXPECT_EQ(plot.TextsIn(table).size(), 20);
  EXPECT_THAT(plot.TextsIn({table.topLeft(), QSize(144, table.height())}),
              ElementsAre("Vmin= ****", "Vampl= ****", "Duty(+)= ****", "P= 0"));
  plot.ShowTable(false);
  EXPECT_EQ(plot.area().rect.height(), 400);
}

TEST_F(Oscilloscope, TheWindowMayLeaveAFrameButNotTheAxisLimits) {
  plot.ScrollTimeAxis(2000);
  EXPECT_THAT(plot.GetTimeAxisRange(), Spans(15'000, 25'000));
  EXPECT_EQ(plot.GetTimePointer().direction, Direction::kLeft);
  plot.SetTimeAxisRange({0, 20});
  EXPECT_THAT(plot.GetTimeAxisRange(), Spans(-50, 50));
  plot.SetTimeAxisRange({0, 1e12});
  EXPECT_THAT(plot.GetTimeAxisRange(), Spans(-5e10, 5e10));
  store.RemoveAllTracks();
  plot.SetTimeAxisRange({9e9, 12e9});
  EXPECT_THAT(plot.GetTimeAxisRange(), Spans(7e9, 10e9));

  plot.SetAxisRange("CH1", 40, 1);
  plot.DecreaseScale(*plot.trace_axes()[0], At(0, 200).y());
  EXPECT_THAT(*plot.GetAxisRange("CH1"), Spans(40, 50));
}

TEST_F(Oscilloscope, RollModePinsTheRightEdgeUntilASingleShotIsDone) {
  plot.SetRunState(ChannelStatus::kNextFrame, 1);
  plot.SetRollMode(true);
  Wheel(plot, At(100, 50), 1);
  Drag(plot, At(100, 50), At(300, 50));
  const QPoint bar = ToQRect(plot.plot_layout().pos_bar).center();
  Drag(plot, bar, bar + QPoint(100, 0));
  Click(plot.pos_bar_buttons().reset());
  EXPECT_THAT(plot.GetTimeAxisRange(), Spans(-4000, 0));
  EXPECT_FALSE(plot.GetLevelPointer());

  plot.SetRunState(ChannelStatus::kSingleDone, 0);
  Drag(plot, At(100, 50), At(300, 50));
  EXPECT_THAT(plot.GetTimeAxisRange(), Spans(-4800, -800));
  plot.SetRunState(ChannelStatus::kFirstFrame, 0);
  EXPECT_THAT(plot.GetTimeAxisRange(), Spans(-4000, 0));
  plot.SetRollMode(false);
  EXPECT_THAT(plot.GetTimeAxisRange(), Spans(-2000, 2000));
}

TEST_F(Oscilloscope, TheMaskShowsOnGreenAndFollowsAResize) {
  const QImage plain = plot.RenderPicture();
  test.ShowMask(true);
  test.SetSettings({.tolerances = {.vertical = 1}});
  EXPECT_EQ(plot.RenderPicture().pixelColor(At(5, 5)), QColor(0x0A, 0x40, 0x01));
  ASSERT_TRUE(plot.CreateMask());
  const QSize size = plot.size();
  for (const QSize grown : {size + QSize(300, 400), size}) {
    plot.resize(grown);
    const QImage picture = plot.RenderPicture();
    const auto masked = [&](double volts) {
      return picture.pixel(plot.area().rect.right - 15, plot.ValueToPixelByName("CH1", volts)) == 0xFF0A0A0A;
    };
    EXPECT_THAT((std::array{masked(-0.2), masked(0.2), masked(3.8), masked(4.2)}),
                ElementsAre(false, true, true, false));
  }
  test.ShowMask(false);
  EXPECT_EQ(plot.RenderPicture(), plain);
}

TEST_F(Oscilloscope, NoLabelOverlapsOrIsCutOff) {
  flags[0].shown.fill(true);
  flags[1] = DefaultMeasureShowFlags();
  measures = {.minimum = -1, .maximum = 1, .cycle_mean = -1, .cycle_sdev = -1, .range_bottom = -5, .range_top = 5};
  plot.SetProbeFactor("CH1", 1000);
  plot.FitAxisToRange("CH1", {-1e5, 1e5});
  for (const AxisRange range : {AxisRange{-5000, 5000}, {-1.5e8, 1.6e8}, {-5e6, -5e6 + 1000}, {0, 17e3}}) {
    plot.SetTimeAxisRange(range);
    ExpectLegible(plot);
  }
  plot.ShowTrackCursors(true);
  plot.ScrollTimeAxis(5000);  // Both handles are parked in one place.
  ExpectLegible(plot);
  plot.ShowValueCursors(true);
  for (const DrawnText& drawn : plot.DrawnTexts()) {
    const bool on_column = drawn.ink.intersects(plot.trace_axes()[1]->column().panel);
    EXPECT_FALSE(on_column && drawn.text.startsWith("Cur")) << drawn.text.toStdString();
  }
}

TEST_F(Oscilloscope, ASmallWindowTakesASmallerFontAndEverythingFollows) {
  flags.fill(DefaultMeasureShowFlags());
  Legible<ProfessionalPassFailDsoPlot> fitted{colors, DsoReadouts{&trigger, &switches, &counter}, test};
  fitted.SetWaveMng(&store);
  AddVoltTrace(fitted, "CH1", MeasureReadouts(flags[0], measures));
  AddVoltTrace(fitted, "CH2", MeasureReadouts(flags[1], measures));
  fitted.SetTimeAxisRange({-5000, 5000});
  fitted.resize(1400, 900);
  Show(fitted);
  fitted.ShowTimeCursors(true);
  ASSERT_TRUE(fitted.CreateMask());
  const QImage large = fitted.grab().toImage();
  const QString reading = fitted.GetCursorReadout()[0].text;
  PlotGeometry published;
  QObject::connect(&fitted, &ClrMngPlot::GeometryChanged, [&] { published = fitted.Geometry(); });

  fitted.resize(950, 370);
  EXPECT_EQ(fitted.fonts().height(), PlotFonts::kSmallestHeight);
  EXPECT_GE(fitted.area().rect.height(), 180);
  EXPECT_EQ(published.area, fitted.area().rect);
  EXPECT_EQ(fitted.trace_axes()[0]->controls().reset().height(), 13);
  EXPECT_EQ(fitted.cursors().Handle(0).length, 7);
  EXPECT_EQ(fitted.cursors()[0].position, fitted.area().DivisionColumn(3));
  EXPECT_EQ(fitted.GetCursorReadout()[0].text, reading);
  EXPECT_NEAR(test.GetMaskPoints().back().column, fitted.area().rect.width(), 2);

  fitted.resize(1400, 900);
  EXPECT_EQ(fitted.grab().toImage(), large);
  ExpectLegible(fitted, {{950, 370}, {640, 400}, {950, 480}, {950, 250}});
  // A tiled view at the smaller screen: the trigger tags give way before they reach the run state.
  ExpectLegible(fitted, {{280, 300}});

  plot.resize(950, 370);
  EXPECT_EQ(plot.fonts().height(), kOptions.font_height);
}

class Spectrum : public ::testing::Test {
 protected:
  Spectrum() {
    store.AddLogTrack("FFT1", 1000, kDoubles, 0, 1e5);
    store.WriteTrack("FFT1", std::vector<double>(1000, -3));
    plot.SetWaveMng(&store);
    plot.AddTrace(Qt::yellow, PlotUnitType::kDbV, "FFT1", "FFT1", HarmonicReadouts(flags, harmonics));
    plot.ValidateCursorSources();
    plot.SetTimeAxisRange({0, 1e5});
    ShowWithRoundArea(plot);
  }

  PlotClrMng colors;
  WaveMng store;
  FftShowFlags flags;
  ViewHarmonicInfo harmonics{8, {999e3, 999e3, 999e3}, {-123.456, -123.456, -123.456}};
  Legible<ProfessionalSpectrumLogPlot> plot{colors, nullptr, kOptions};
};

TEST_F(Spectrum, SwitchesBetweenLinearAndLogarithmicOnlyWhenAsked) {
  plot.ShowTimeCursors(true);
  for (int again = 0; again < 2; ++again) plot.SetLogFrequencyAxis(true);
  EXPECT_THAT(plot.time_axis().GetRange(), Spans(0, 5));
  EXPECT_THAT(plot.TextsIn(ToQRect(plot.time_axis().strip()).adjusted(-20, 0, 20, 0)),
              ElementsAre("1", "10", "100", "1K", "10K", "100K"));
  const QImage picture = plot.RenderPicture();
  EXPECT_EQ(plot.GetCursorReadout()[1].text, "Cur2   3.16 KHz ( -3.00 dBV )");
  EXPECT_EQ(plot.GetCursorReadout()[2].text, "|ΔX|   3.13 KHz");
  // The line of 2 Hz lies at 200 * log10(2).
  EXPECT_GT(qGreen(picture.pixel(InArea(plot, 60, 15))), qGreen(picture.pixel(InArea(plot, 61, 15))) + 30);

  plot.SetTimeAxisRange({100, 1e4});
  for (int again = 0; again < 2; ++again) plot.SetLogFrequencyAxis(false);
  EXPECT_THAT(plot.GetTimeAxisRange(), Spans(100, 1e4));

  plot.SetAreaSelection(true);
  EXPECT_FALSE(plot.IsAreaSelection());
  EXPECT_EQ(plot.trace_axes()[0]->controls().list().count(), 16);
}

TEST_F(Spectrum, ListsTheChosenFiguresLegibly) {
  flags.shown.fill(true);
  plot.LayoutPlot();
  EXPECT_EQ(plot.plot_layout().table.height(), (3 + 1) * 16);
  EXPECT_THAT(plot.TextsIn(plot.plot_layout().table), Contains("3rd 999.0000 KHz  -123.456 dBmW"));
  ExpectLegible(plot);
  for (const double amplitude : {-1.5, -98765.4321}) {
    harmonics.amplitudes.fill(amplitude);
    store.WriteTrack("FFT1", std::vector<double>(1000, amplitude / 1e4));
    ExpectNewDataShownWhole(plot);
  }
  plot.SetLogFrequencyAxis(true);
  plot.SetTimeAxisRange({15, 1e5});
  ExpectLegible(plot);
}

// Texts that stay the same from frame to frame are put back as they were drawn, but only over the same pixels: each
// frame must show what a plot that draws its table for the first time shows, after the texts, their colour or what
// lies under them changed.
TEST_F(Spectrum, TheTableShowsWhatADrawingAfreshShows) {
  flags.shown.fill(true);
  plot.LayoutPlot();
  const auto expect_drawn_anew = [&](const char* change) {
    SCOPED_TRACE(change);
    for (int frame = 0; frame < 3; ++frame) {  // Drawn, kept, put back.
      store.WriteTrack("FFT1", std::vector<double>(1000, -3 - frame));
      ExpectNewDataShownWhole(plot);
    }
    Legible<ProfessionalSpectrumLogPlot> fresh{colors, nullptr, kOptions};
    fresh.SetWaveMng(&store);
    fresh.AddTrace(plot.GetTraceColor("FFT1"), PlotUnitType::kDbV, "FFT1", "FFT1", HarmonicReadouts(flags, harmonics));
    fresh.SetBackgroundColor(plot.colors().background);
    fresh.SetTimeAxisRange(plot.GetTimeAxisRange());
    fresh.resize(plot.size());
    Show(fresh);
    EXPECT_EQ(plot.RenderPicture(), fresh.RenderPicture());
  };
  expect_drawn_anew("the same texts");
  harmonics.amplitudes.fill(-1.5);
  expect_drawn_anew("new texts");
  plot.SetTraceColor("FFT1", Qt::red);
  expect_drawn_anew("their colour");
  plot.SetBackgroundColor(Qt::darkBlue);
  expect_drawn_anew("the face under them");
}

// The button beside the bar is painted again, for a tooltip that came and went over it, after new data and before the
// plot's own repaint: nothing of the trace before may stay elsewhere.
TEST_F(Spectrum, APaintOfTheButtonBesideTheBarLeavesNothingOfTheTraceBefore) {
  for (const double level : {-40.0, -2.0}) {
    ExpectNewDataShownWhole(plot);
    store.WriteTrack("FFT1", std::vector<double>(1000, level));
    ExpectNewDataShownWholeAfterAPaintOfPart(plot, [&] { plot.pos_bar_buttons().adjust().repaint(); });
  }
}

// Only the plot's own squares go to the screen after new data: the buttons beside the position bar are not drawn
// again, not even a column of them.
TEST_F(Spectrum, NewDataLeavesTheButtonsBesideTheBarAlone) {
  class PaintCount : public QObject {
   public:
    int paints = 0;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
      paints += event->type() == QEvent::Paint;
      return false;
    }
  } count;
  const AxisButtons& buttons = plot.pos_bar_buttons();
  // The bar's last column and the buttons share a square of the tiles, which the bar's traces change.
  const auto tile_of = [](int x) { return x / DirtyTiles::kSide; };
  const auto share = [&] { return tile_of(buttons.adjust().x()) == tile_of(plot.plot_layout().pos_bar.right - 1); };
  for (int grown = 0; grown < 2 * DirtyTiles::kSide && !share(); ++grown) {
    plot.resize(plot.width() + 1, plot.height());
    QApplication::processEvents();
  }
  ASSERT_TRUE(share());
  ASSERT_TRUE(buttons.adjust().isVisible());
  buttons.adjust().installEventFilter(&count);
  buttons.reset().installEventFilter(&count);
  for (const double level : {-1.0, -2.0}) {
    store.WriteTrack("FFT1", std::vector<double>(1000, level));
    ExpectNewDataShownWhole(plot);
    count.paints = 0;
    store.WriteTrack("FFT1", std::vector<double>(1000, level / 2));
    plot.ShowNewData();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(count.paints, 0);
  }
}

class Lissajous : public ::testing::Test {
 protected:
  Lissajous() {
    store.Add2DTrack(3, kDoubles);
    store.WriteLisrTrack(std::array{-5.0, std::nan(""), 1e300}, std::array{2.5, 0.0, 0.0});
    plot.SetWaveMng(&store);
    AddVoltTrace(plot, "Lisr");
    ShowWithRoundArea(plot);
  }

  PlotClrMng colors;
  WaveMng store;
  Legible<ProfessionalLisaruPlot> plot{colors, nullptr, kOptions};
};

TEST_F(Lissajous, DrawsPairsAsDotsWithTheRatioAbove) {
  const QImage picture = plot.RenderPicture();
  EXPECT_EQ(picture.pixelColor(InArea(plot, 250, 150)), Qt::yellow);
  EXPECT_EQ(picture.pixelColor(InArea(plot, 249, 149)), Qt::yellow);
  EXPECT_NE(picture.pixelColor(InArea(plot, 251, 150)), Qt::yellow);

  plot.SetFrequencies(100, 300);
  EXPECT_THAT(plot.TextsIn(AboveArea(plot)), ElementsAre("F= 100.000 Hz    1.000 : 3.000    F= 300.000 Hz"));
  for (const double hertz : {1e6, 2.5}) {
    plot.SetFrequencies(hertz, 300);
    ExpectNewDataShownWhole(plot);
  }
  plot.ShowTimeCursors(true);
  EXPECT_EQ(plot.GetCursorReadout()[0].text, "Cur1   -4.00 V");
  EXPECT_EQ(plot.GetCursor1Alias(), "Lisr");
  ExpectLegible(plot);
  Choose(plot.step_controls().list(), "500 mV/Grid");
  ExpectLegible(plot);
}

// Only the pixels that the dots of the frame before took are given back to the backdrop: each frame must show what a
// drawing afresh shows, whatever the frame before left, at the area's edges too, with the cursors over the dots, and
// when a frame has no pairs at all.
TEST_F(Lissajous, EachFrameOfMovingDotsIsWhatADrawingAfreshShows) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> volts(-11, 11);
  for (int frame = 0; frame < 12; ++frame) {
    const std::size_t count = frame % 3 == 2 ? 40 : 3000;
    std::vector<double> x(count), y(count);
    for (std::size_t i = 0; i < count; ++i) {
      x[i] = volts(random);
      y[i] = frame % 4 == 1 ? 10 : volts(random);
    }
    store.RemoveAllTracks();
    if (frame == 8) {
      ExpectNewDataShownWhole(plot);
      continue;
    }
    store.Add2DTrack(count, kDoubles);
    ASSERT_TRUE(store.WriteLisrTrack(x, y));
    if (frame == 6) plot.ShowTimeCursors(true);
    ExpectNewDataShownWhole(plot);
  }
}

// A paint of a corner of the area after new pairs and before the plot's own repaint: the dots before go all the same.
TEST_F(Lissajous, APaintOfPartOfThePlotLeavesNothingOfTheDotsBefore) {
  for (const double volts : {3.0, -7.0}) {
    ExpectNewDataShownWhole(plot);
    ASSERT_TRUE(store.WriteLisrTrack(std::array{volts, -volts, 0.0}, std::array{volts, 0.0, -volts}));
    ExpectNewDataShownWholeAfterAPaintOfPart(plot, [&] { plot.repaint(QRect(InArea(plot, 0, 0), QSize(20, 20))); });
  }
}

TEST_F(Lissajous, TheHorizontalAxisMovesInStepsWithItsOwnControls) {
  const AxisControls& controls = plot.step_controls();
  EXPECT_EQ(controls.list().count(), 11);
  Wheel(plot, InArea(plot, 250, 50), 1);
  EXPECT_THAT(plot.GetTimeAxisRange(), Spans(-7.5, 2.5));
  EXPECT_EQ(controls.list().currentText(), "1 V/Grid");
  Click(controls.adjust());
  EXPECT_THAT(plot.GetTimeAxisRange(), Spans(-7, 3));
  Click(controls.reset());
  EXPECT_THAT(plot.GetTimeAxisRange(), Spans(-5, 5));

  Choose(controls.list(), "10 mV/Grid");
  Wheel(plot, InArea(plot, 250, 50), 1);
  EXPECT_THAT(plot.GetTimeAxisRange(), Spans(-0.05, 0.05));
  EXPECT_THAT(plot.TextsIn(ToQRect(plot.time_axis().strip())), Contains("-40.000"));
  for (int i = 0; i < 12; ++i) Wheel(plot, InArea(plot, 500, 50), -1);
  EXPECT_THAT(plot.GetTimeAxisRange(), Spans(-100, 100));

  colors.Broadcast(PlotColor::kXAxis, Qt::red);
  EXPECT_EQ(controls.reset().colors().text, Qt::red);
}

}  // namespace
}  // namespace korvane::test
