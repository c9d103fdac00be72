#include <gmock/gmock.h>

#include "SweepGenerator/app/manager_hub.h"
#include "SweepGenerator/views/sweep_view.h"
#include "platform/settings.h"
#include "shell/export/file_conver_mng.h"
#include "simulator/bench.h"
#include "tests/plot/drawn_texts.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/widgets.h"

namespace korvane::sweep {
namespace {

using namespace test;
using testing::ElementsAre;

class SweepView : public testing::Test {
 protected:
  SweepView() { Show(view_); }

  static SweepBatch Batch(std::size_t first, const std::vector<double>& hz, std::uint32_t start = 100,
                          std::uint32_t stop = 1000) {
    SweepBatch batch{.start_hz = start, .stop_hz = stop, .first = first};
    for (const double each : hz) {
      batch.gain.push_back({each, each / 1000});
      batch.phase.push_back({each, -each / 100});
    }
    return batch;
  }
  std::vector<double> Frequencies(std::string_view track) {
    std::vector<XyPoint> pairs(view_.store().GetTrackLength(track));
    pairs.resize(view_.store().ReadPairs(track, pairs, 0));
    std::vector<double> hz;
    hz.reserve(pairs.size());
    for (const XyPoint& pair : pairs) hz.push_back(pair.x);
    return hz;
  }

  MemorySettings settings_;
  simulator::Bench bench_;
  UsbBrasko devices_{bench_.buses()};
  SweepGeneratorMngCenter hub_{settings_, devices_};
  PlotClrMng colors_;
  FileConverMng converter_;
  CSweepGeneratorView view_{hub_, settings_, colors_, converter_};
};

// A sweep seldom starts or ends on a tick, and would leave those ends unnamed.
TEST(SweepPlot, NamesTheEndsOfItsAxisThatNoTickNames) {
  PlotClrMng colors;
  Legible<ProfessionalSweepLogPlot> plot{colors};
  AddVoltTrace(plot, "Gain");
  Show(plot);
  const struct {
    bool logarithmic;
    AxisRange hz;
    QStringList named;
  } cases[] = {
      {false, {1, 1e6}, {"1000K", "1"}},  // where the program starts
      {false, {100, 1000}, {"1000"}},     // "+100" names the start
      {false, {150, 950}, {"150", "950"}},
      {true, {1, 1e6}, {"1", "10", "100", "1K", "10K", "100K", "1M"}},  // decades name both ends
      {true, {200, 997}, {"200", "997"}},
      {true, {100, 1e5}, {"100", "1K", "10K", "100K"}},
  };
  for (const auto& [logarithmic, hz, named] : cases) {
    SCOPED_TRACE(hz.high);
    plot.SetLogFrequencyAxis(logarithmic);
    plot.SetTimeAxisRange(hz);
    const PixelRect& area = plot.area().rect;
    QStringList shown = plot.TextsIn({area.left - 2, area.bottom + 1, plot.width(), plot.height()});
    shown.removeIf([](const QString& text) { return text.startsWith('+') || text.contains("Hz/"); });
    EXPECT_EQ(shown, named);
    ExpectLegible(plot, {{800, 500}, {1920, 1080}});
  }
}

TEST_F(SweepView, ShowsItsOwnPointerOverALabelColumn) {
  const QPoint label = view_.plot().trace_axes().at(0)->column().labels.center();
  MoveMouse(view_.plot(), label, Qt::NoButton);
  EXPECT_TRUE(ShowsPointer(view_.plot(), ":/Sweep/pointers/open_hand.svg"));
}

TEST_F(SweepView, TheTagShowsTheLastPointInItsUnitAndAsARatio) {
  const struct {
    std::uint32_t hz;
    double gain;
    const char* text;
  } cases[] = {
      {0, 0, " 0Hz/0.000 "},
      {999, 0.5, " 999Hz/0.500 "},
      {1000, 1, " 1.000KHz/1.000 "},
      {999'999, 2, " 999.999KHz/2.000 "},
      {1'000'000, 0.1, " 1.000000MHz/0.100 "},
      {12'345'678, 3.14159, " 12.345678MHz/3.142 "},
  };
  view_.SetGainInDecibels(true);
  for (const auto& [hz, gain, text] : cases) {
    view_.plot().SetPointTag(hz, gain);
    EXPECT_EQ(view_.plot().PointTagText(), text);
  }
  view_.Show(Batch(0, {100, 250.7}));
  EXPECT_EQ(view_.plot().PointTagText(), " 250Hz/0.251 ");
}

// A second sweep over the same range keeps the backdrop, and starts with a narrower tag than the first ended with.
TEST_F(SweepView, ANarrowerTagLeavesNothingOfTheOneBefore) {
  for (const auto& batch : {Batch(0, {100, 999}), Batch(2, {1000}), Batch(0, {100, 101}), Batch(2, {102})}) {
    view_.Show(batch);
    ExpectNewDataShownWhole(view_.plot());
  }
}

TEST_F(SweepView, ASweepAppendsItsPointsAndItsFirstReplacesBothTracksBeforeTheAxisIsSet) {
  view_.ShowPhase(false);
  view_.Show(Batch(0, {100, 200}, 100, 1000));
  view_.Show(Batch(2, {300, 400}));
  EXPECT_THAT(Frequencies("Gain"), ElementsAre(100, 200, 300, 400));
  EXPECT_THAT(Frequencies("Phase"), ElementsAre(100, 200, 300, 400)) << "kept while hidden";
  EXPECT_EQ(view_.plot().GetTimeAxisRange(), (AxisRange{100, 1000}));

  // A range that overlaps the old tracks' is still set exactly, on either axis.
  view_.Show(Batch(0, {300}, 300, 5000));
  EXPECT_THAT(Frequencies("Gain"), ElementsAre(300));
  EXPECT_THAT(Frequencies("Phase"), ElementsAre(300));
  EXPECT_EQ(view_.plot().GetTimeAxisRange(), (AxisRange{300, 5000}));

  // A ratio of 0 is not drawn, also not as 0 dB.
  SweepBatch silent = Batch(1, {400, 500});
  silent.gain[0].value = 0;
  view_.Show(silent);
  EXPECT_THAT(Frequencies("Gain"), ElementsAre(300, 500));
  EXPECT_THAT(Frequencies("Phase"), ElementsAre(300, 400, 500));

  view_.SetLogFrequency(true);
  view_.Show(Batch(0, {1000, 2000}, 100, 100'000));
  const AxisRange logarithmic = view_.plot().GetTimeAxisRange();
  EXPECT_DOUBLE_EQ(logarithmic.low, 100);
  EXPECT_DOUBLE_EQ(logarithmic.high, 100'000);
}

TEST_F(SweepView, ClippingNamesTheChannelsAndRemovesOnlyTheGain) {
  const struct {
    bool ch1, ch2;
    const char* text;
  } cases[] = {
      {true, true, "The collected voltage of ch1 and ch2 over range. Please turn down the DDS signal amplitude."},
      {true, false, "The collected voltage of ch1 over range. Please turn down the DDS signal amplitude."},
      {false, true, "The collected voltage of ch2 over range. Please turn down the DDS signal amplitude."},
  };
  for (const auto& [ch1, ch2, text] : cases) {
    view_.Show(Batch(0, {100, 200}));
    DialogScript dialogs;
    view_.Show({.over_range1 = ch1, .over_range2 = ch2});
    EXPECT_THAT(dialogs.TakeMessages(), ElementsAre(text));
    EXPECT_FALSE(view_.store().HasTrack("Gain"));
    EXPECT_THAT(Frequencies("Phase"), ElementsAre(100, 200));
  }
}

}  // namespace
}  // namespace korvane::sweep
