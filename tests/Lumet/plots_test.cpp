#include <gmock/gmock.h>

#include "Lumet/plots/simple_dso_plot.h"
#include "Lumet/plots/simple_spectrum_plot.h"
#include "Lumet/plots/value_texts.h"
#include "tests/support/qt/widgets.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::lumet {
namespace {

using namespace test;

class DsoPlot : public testing::Test {
 protected:
  void SetUp() override {
    plot_.AddTrace("CH1", Qt::yellow, PlotUnitType::kVolts);
    plot_.resize(800, 500);
    Show(plot_);
  }

  PlotClrMng colors_;
  TriggerParaInfo trigger_;
  DsoReadouts readouts_{.trigger = &trigger_};
  SimpleDsoPlot plot_{colors_, readouts_, nullptr};
};

TEST(DsoPlotBoxes, FourTracesAndTheCounterShareTheRowWithoutOverlapping) {
  PlotClrMng colors;
  TriggerParaInfo trigger;
  const ReadoutSwitches switches;
  const HardFreqInfo counter{.valid = true, .count_available = true, .frequency_hz = 1000};
  ViewMeasureInfo measured;
  measured.sample_rate_hz = 1000;
  SimpleDsoPlot plot(colors, {.trigger = &trigger, .switches = &switches, .counter = &counter},
                     [&](std::string_view) { return &measured; });
  plot.AddTrace("CH1", Qt::yellow, PlotUnitType::kVolts);
  plot.resize(1000, 500);
  Show(plot);
  ASSERT_EQ(plot.TraceBoxes().size(), 1U);
  EXPECT_EQ(plot.TraceBoxes()[0].width(), plot.TimeBox().width()) << "with room, as wide as the time box";

  for (const char* name : {"CH2", "Math", "Ref"}) plot.AddTrace(name, Qt::red, PlotUnitType::kVolts);
  EXPECT_EQ(plot.TraceBoxLines(*plot.FindTrace("CH1"))[0], "CH1\tX1  DC");
  EXPECT_EQ(plot.TraceBoxLines(*plot.FindTrace("Math"))[0], "Math") << "a probe and a coupling are a channel's";
  for (const int width : {1000, 640, 300}) {
    plot.resize(width, 500);
    const std::vector<QRect> boxes = plot.TraceBoxes();
    ASSERT_EQ(boxes.size(), 4U);
    ASSERT_FALSE(plot.CounterBox().isEmpty());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_LT(boxes[i].right(), plot.CounterBox().left()) << width << " box " << i;
      if (i > 0) {
        EXPECT_LT(boxes[i - 1].right(), boxes[i].left()) << width << " box " << i;
      }
    }
  }
}

TEST_F(DsoPlot, LeavesTheStatusAndTheTriggerReadoutARowAboveThePositionBarAndItsFrame) {
  constexpr int kTextTop = 5;
  constexpr int kBarFrame = 4;
  EXPECT_GT(plot_.PosBarRect().top() - kBarFrame, kTextTop + plot_.fonts().height());
}

TEST(DsoPlotTable, AWindowNarrowerThanOneCellStillGivesEachTextARow) {
  PlotClrMng colors;
  TriggerParaInfo trigger;
  WaveMng store;
  SimpleDsoPlot plot(colors, {.trigger = &trigger}, nullptr);
  plot.SetWaveMng(&store);
  plot.AddTrace("CH1", Qt::yellow, PlotUnitType::kVolts, {.cells = [] { return QStringList{"a", "b", "c"}; }});
  plot.resize(60, 500);
  Show(plot);
  constexpr int kInfoRowsAndGap = 4;
  EXPECT_EQ(plot.RowsBelow(), 3 + kInfoRowsAndGap);
}

TEST_F(DsoPlot, KeepsTheZeroLineOnItsRowWhenTheScaleChanges) {
  plot_.SetTraceScaleAt("CH1", -6 * 2.0, 2.0);
  const int row = plot_.FindTrace("CH1")->ReferenceRow();
  for (const double per_division : {0.5, 5.0, 0.01}) {
    plot_.SetTraceScaleKeepLevel("CH1", per_division);
    EXPECT_DOUBLE_EQ(plot_.GetTraceScale("CH1"), per_division);
    EXPECT_NEAR(plot_.FindTrace("CH1")->ReferenceRow(), row, 1) << per_division;
  }
  plot_.SetTraceScaleKeepLevel("CH1", 1e-6);
  EXPECT_DOUBLE_EQ(plot_.GetTraceScale("CH1"), 0.01) << "the finest that the plot offers";
}

TEST_F(DsoPlot, PutsAPositionBeyondTheEdgeOnTheEdge) {
  plot_.SetTraceScaleAt("CH1", -10, 2);
  EXPECT_DOUBLE_EQ(plot_.SetTracePosition("CH1", 3), 3);
  EXPECT_DOUBLE_EQ(plot_.SetTracePosition("CH1", 50), 10);
  EXPECT_DOUBLE_EQ(plot_.SetTracePosition("CH1", -50), -10);
  EXPECT_DOUBLE_EQ(plot_.GetTraceBottom("CH1"), 0);
  EXPECT_DOUBLE_EQ(plot_.GetTracePosition("nothing"), 0);
}

TEST_F(DsoPlot, TakesTheFirstTimeStepAtOrAboveTheValueAboutTheTriggerPoint) {
  plot_.SetTimeScaleFor(3000);
  EXPECT_DOUBLE_EQ(plot_.time_axis().GetPerDivision(), 5000);
  EXPECT_DOUBLE_EQ(plot_.time_axis().GetStart(), -25000);
  plot_.SetTimeScaleFor(1);
  EXPECT_DOUBLE_EQ(plot_.time_axis().GetPerDivision(), 10) << "10 ns a division at the finest";
  plot_.SetRollMode(true);
  EXPECT_DOUBLE_EQ(plot_.time_axis().GetEnd(), 0) << "the newest sample at the right edge";
  EXPECT_FALSE(plot_.GetLevelPointer());
  EXPECT_FALSE(plot_.GetTimePointer());
  plot_.SetRollMode(false);
  EXPECT_DOUBLE_EQ(plot_.time_axis().GetStart(), -plot_.time_axis().GetSpan() / 2) << "the trigger point in the middle";
}

TEST_F(DsoPlot, AMovedTimeAnchorKeepsItsValueInAndOutOfRollMode) {
  plot_.SetTimeScaleFor(1000);
  plot_.time_axis().SetAnchorValue(2000);
  plot_.SetRollMode(true);
  EXPECT_DOUBLE_EQ(plot_.time_axis().GetEnd(), 2000);
  plot_.SetRollMode(false);
  EXPECT_DOUBLE_EQ(plot_.time_axis().GetAnchorValue(), 2000);
  EXPECT_DOUBLE_EQ(plot_.time_axis().GetStart(), 2000 - plot_.time_axis().GetSpan() / 2);
}

TEST(SpectrumPlot, ALogarithmicAxisTakesACentreAtOrBelowZeroAsTheFirstDecade) {
  PlotClrMng colors;
  SimpleSpectrumLogPlot plot(colors);
  plot.SetSpan(50'000);
  plot.SetLogFrequencyAxis(true);
  plot.SetCentreAnchored(false);
  for (const double centre : {-5000.0, 0.0}) {
    plot.SetCentre(centre);
    EXPECT_DOUBLE_EQ(plot.GetCentre(), 1) << centre;
  }
}

TEST(ValueTexts, CutToWholeUnits) {
  EXPECT_EQ(FormatSampleRate(999'999), "999 KHz");
  EXPECT_EQ(FormatSampleRate(1'000'000), "1 MHz");
  EXPECT_EQ(FormatSampleRateShort(2'500'000), "2 M");
  EXPECT_EQ(FormatSampleRateShort(50), "50 ");
  EXPECT_EQ(FormatByteCount(1023), "1KB");
  EXPECT_EQ(FormatByteCount(1'030'000), "1MB");
  EXPECT_EQ(FormatByteCount(999), "999B");
  EXPECT_EQ(FormatFreqCounterValue(true, 4.9), "F < 5 Hz");
  EXPECT_EQ(FormatFreqCounterValue(true, 5), "5.000000 Hz");
  EXPECT_EQ(FormatFreqCounterValue(false, 1e6), "F < 5 Hz");
  EXPECT_EQ(FormatFrequencyFine(-2500), "-2.500000 KHz");
}

}  // namespace
}  // namespace korvane::lumet
