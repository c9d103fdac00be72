#include "scope/setting_texts.h"

#include <gtest/gtest.h>

#include "axes/scale_table.h"

namespace korvane {
namespace {

TEST(SettingTextsTest, UnknownTextsAndCodesGiveTheDefaults) {
  EXPECT_EQ(ParseTriggerStyle("Negative Pulse(<>)"), TriggerStyle{256});
  EXPECT_EQ(ParseTriggerStyle("rise edge"), TriggerStyle::kNone);
  EXPECT_EQ(ParseMathOperation("A / B"), SbqSourceKind{0x10000000});
  EXPECT_EQ(ParseMathOperation(""), SbqSourceKind::kDevice);
  EXPECT_EQ(MathOperationToText(SbqSourceKind::kDevice), "A + B");
  EXPECT_EQ(ParseMathOperand("Ref"), 4);
  EXPECT_EQ(ParseMathOperand("CH3"), 0);
  EXPECT_EQ(TextToProbeFactor("X100"), 100);
  EXPECT_EQ(ProbeFactorToText(7), "X1");
}

TEST(SettingTextsTest, ScaleStepIsTheLastNotAboveTheValue) {
  EXPECT_EQ(ScaleStep(FindScaleStep(3)), 2);
  EXPECT_EQ(FindScaleStep(1e-11), 0);
  EXPECT_EQ(FindScaleStep(5e7), 53);
  EXPECT_EQ(FindScaleStep(1e12), 53);
}

TEST(SettingTextsTest, AWindowParameterRangeKeepsABlankForTheSignOfEachBound) {
  EXPECT_EQ(WindowParameterRangeText({0, 700}), "[ 0.000000, 700.000000]");
  EXPECT_EQ(WindowParameterRangeText({-1.5, 0.25}), "[-1.500000, 0.250000]");
}

}  // namespace
}  // namespace korvane
