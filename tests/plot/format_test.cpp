#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plot/value_format.h"
#include "tests/support/qt/widgets.h"

namespace korvane {
namespace {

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
      {FormatFrequencyFromPeriod(1000), "1.000 MHz"},
      {FormatFrequencyFromPeriod(1e6), "1.000 KHz"},
      {FormatFrequencyFromPeriod(1e9 / 999.9996), "1.000 KHz"},
      {FormatFrequencyFromPeriod(1e9 / 999.9994), "999.999 Hz"},
      {FormatFrequencyFromPeriod(-1e6), "-1.000 KHz"},
      {FormatFrequencyFromPeriod(999), "1.001 MHz"},
      {FormatFrequencyFromPeriod(0), "0.000 Hz"},
      {FormatFrequencyField(0), "********         "},
      {FormatFrequencyField(1e6), "1.0000 MHz  "},
      {FormatFrequencyField(50), "50.0000 Hz   "},
      {FormatFrequencyField(999.99996), "1.0000 KHz  "},
      {FormatFrequencyField(-2000), "-2000.0000 Hz   "},
      {FormatAxisValue(999.996, TimeAxisType::kFrequency), "1.00 KHz"},
      {FormatSampleRateLabel(12'500'000), "Sample 12 MHz"},
      {FormatSampleRateLabel(999), "Sample 999 Hz"},
      {FormatFreqCounterReadout(true, 4.9), "Freq Counter F < 5 Hz"},
      {FormatFreqCounterReadout(false, 1000), "Freq Counter F < 5 Hz"},
      {FormatFreqCounterReadout(true, 1000), "Freq Counter F = 1.000000 KHz"},
      {FormatFreqCounterReadout(true, 999.9999996), "Freq Counter F = 1.000000 KHz"},
      {FormatFrequencyRatio(0, 50), "F= 0.000 Hz        0 : 0        F= 50.000 Hz"},
      {FormatFrequencyRatio(3000, 1000), "F= 3.000 KHz    3.000 : 1.000    F= 1.000 KHz"},
      {FormatFrequencyRatio(20, 50), "F= 20.000 Hz    1.000 : 2.500    F= 50.000 Hz"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, QString(expected));
}

}  // namespace
}  // namespace korvane
