#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scopeui/plots/measure_format.h"
#include "tests/support/qt/widgets.h"

namespace korvane {
namespace {

using ::testing::ElementsAre;

TEST(MeasureFormat, ListsAllReadingsInTheTablesOrder) {
  MeasureShowFlags flags;
  flags.shown.fill(true);
  const ViewMeasureInfo info{.minimum = -1,
                             .maximum = 2,
                             .rms = 1.1,
                             .mean = 0.2,
                             .sdev = 0.3,
                             .cycle_rms = 0.4,
                             .cycle_mean = 0.5,
                             .cycle_sdev = 0.6,
                             .range_bottom = -5,
                             .range_top = 5,
                             .top = {true, 1.9},
                             .base = {true, -0.9},
                             .frequency_hz = 2000,
                             .positive_duty = {true, 25},
                             .positive_width_ns = {true, 125e3},
                             .phase_degrees = 89.6};
  EXPECT_THAT(FormatMeasureCells(flags, info),
              ElementsAre("Vmin= -1000.000 mV  ", "Vmax= 2.000 V  ", "Vpp= 3.000 V  ", "Vrms= 1.100 V  ",
                          "Vmean= 200.000 mV  ", "Vsdev= 300.000 mV  ", "Vbase= -900.000 mV  ", "Vtop= 1.900 V  ",
                          "Vampl= 2.800 V  ", "Vcmean= 500.000 mV  ", "Vcrms= 400.000 mV  ", "Vcsdev= 600.000 mV  ",
                          "F= 2.000 KHz  ", "Cycle 500.000 us", "P= 90", "Duty(-)= ****  ", "Duty(+)= 25.0%",
                          "Pulse(-)= ****", "Pulse(+)= 125.00 us"));
}

TEST(MeasureFormat, StarsWhatClippingSpoils) {
  struct Case {
    double minimum;
    double maximum;
    std::array<bool, 4> starred;  // Vmin, Vmax, Vpp, Vrms
  };
  for (const Case& c : {Case{-5, 2, {true, false, true, true}},
                        {-2, 5, {false, true, true, true}},
                        {5, 5, {true, true, true, true}},
                        {-5, -5, {true, true, true, true}},
                        {2, 2, {false, false, false, false}}}) {
    const ViewMeasureInfo info{.minimum = c.minimum, .maximum = c.maximum, .range_bottom = -5, .range_top = 5};
    const auto starred = [&](Reading reading) { return FormatMeasure(reading, info).contains("****"); };
    EXPECT_EQ((std::array{starred(Reading::kMin), starred(Reading::kMax), starred(Reading::kPeakToPeak),
                          starred(Reading::kRms)}),
              c.starred)
        << c.minimum << ' ' << c.maximum;
  }
}

TEST(MeasureFormat, StarsAFrequencyThatWasNotFound) {
  const ViewMeasureInfo info{.frequency_hz = 0};
  EXPECT_EQ(FormatMeasure(Reading::kFrequency, info), "F= ****  ");
  EXPECT_EQ(FormatMeasure(Reading::kCycle, info), "Cycle ****");
}

TEST(MeasureFormat, ListsHarmonicsAndThenTheFigures) {
  FftShowFlags flags;
  flags.shown.fill(true);
  const QStringList cells = FormatHarmonicCells(flags, {4, {1000}, {-3}, 1, 2, 3, 4, 5, 6});
  ASSERT_EQ(cells.size(), CountHarmonicCells(flags));
  EXPECT_EQ(cells[0], "1st 1.0000 KHz  -3.000 dBmV");
  EXPECT_THAT(cells.mid(6), ElementsAre("7th ********         0.000 dBmV", "THD  4.0000 dB", "THD  5.0000 %",
                                        "SNR  1.0000 dB", "SINAD  2.0000 dB", "ENOB  3.0000 Bit", "SFDR  6.0000 dB"));
}

}  // namespace
}  // namespace korvane
