#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plot/measure_format.h"
#include "plot/value_format.h"
#include "tests/support/qt/widgets.h"

namespace korvane {
namespace {

using ::testing::ElementsAre;
using enum PlotUnitType;

TEST(ValueFormat, UnitsChangeAtTheirOwnThresholds) {
  const std::pair<QString, const char*> cases[] = {
      {FormatValueWithUnit(0.5, 2, kVolts), "500.00 mV"},
      {FormatValueWithUnit(-1, 2, kVolts), "-1.00 V"},
      {FormatValueWithUnit(-2e-16, 2, kVolts), "0.00 mV"},
      {FormatValueWithUnit(-1e-5, 2, kVolts), "-0.01 mV"},
      {FormatValueWithUnit(0.5, 2, kDbV), "0.50 dBV"},
      {FormatValueWithUnit(3, 2, PlotUnitType{99}), "3.00"},
      {FormatValueWithUnitWidth(0.5, 2.5, kVolts), "2500.000"},
      {FormatValueWithUnitWidth(0.5, 2.5, kRadians), "2.500"},
      {FormatScalePerDivision(2, "Grid", kVolts), "2 V/Grid"},
      {FormatScalePerDivision(0.001, "Grid", kVolts), "1 mV/Grid"},
      {FormatScalePerDivision(0.0005, "Grid", kVolts), "0.500 mV/Grid"},
      {FormatScalePerDivision(0.5, "Grid", kDecibel), "0.500 dB/Grid"},
      {FormatScalePerDivision(10, "Grid", kNumber), "10/Grid"},
      {FormatAxisValue(-2500, TimeAxisType::kTime), "-2.50 us"},
      {FormatAxisValue(999.999, TimeAxisType::kTime), "1000.00 ns"},
      {FormatAxisValue(1e6, TimeAxisType::kFrequency), "1.00 MHz"},
      {FormatAxisValue(1234, TimeAxisType::kLogFrequency, 3), "1.234 KHz"},
      {FormatAxisValue(0.25, TimeAxisType::kVolts), "250.00 mV"},
      {FormatAxisValue(5, TimeAxisType{32}), ""},
      {FormatTimeText(1e9, 3), "1.000 s"},
      {FormatTimeTextAligned(2e6), "2 ms"},
      {FormatFrequencyFromPeriod(1000), "1000.000 KHz"},
      {FormatFrequencyFromPeriod(999), "1.001 MHz"},
      {FormatFrequencyFromPeriod(0), "0.000 Hz"},
      {FormatFrequencyField(0), "********         "},
      {FormatFrequencyField(1e6), "1.0000 MHz  "},
      {FormatFrequencyField(50), "50.0000 Hz   "},
      {FormatSampleRateLabel(12'500'000), "Sample 12 MHz"},
      {FormatSampleRateLabel(999), "Sample 999 Hz"},
      {FormatFreqCounterReadout(true, 4.9), "Freq Counter F < 5 Hz"},
      {FormatFreqCounterReadout(false, 1000), "Freq Counter F < 5 Hz"},
      {FormatFreqCounterReadout(true, 1000), "Freq Counter F = 1.000000 KHz"},
      {FormatFrequencyRatio(0, 50), "F= 0.000 Hz        0 : 0        F= 50.000 Hz"},
      {FormatFrequencyRatio(3000, 1000), "F= 3.000 KHz    3.000 : 1.000    F= 1000.000 Hz"},
      {FormatFrequencyRatio(20, 50), "F= 20.000 Hz    1.000 : 2.500    F= 50.000 Hz"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, QString(expected));
}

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
