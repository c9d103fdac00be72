#include <gtest/gtest.h>

#include "platform/assertion.h"
#include "platform/numbers.h"
#include "platform/settings.h"

namespace korvane::test {
namespace {

TEST(Settings, BadValuesReadAsTheirDefault) {
  MemorySettings settings;
  for (const char* text : {"", "x", "5x", "nan", "inf", "11", "-1", "1e999", "99999999999999999999"}) {
    settings.SetText("value", text);
    EXPECT_EQ(settings.GetInt("value", 7, 0, 10), 7) << text;
    EXPECT_EQ(settings.GetDouble("value", 7, 0, 10), 7) << text;
  }
  settings.SetText("value", " +10 ");
  EXPECT_EQ(settings.GetInt("value", 7, 0, 10), 10);
}

TEST(Numbers, TruncationLosesNoWholeUnitAndNeverOverflows) {
  for (int millivolts = -5000; millivolts <= 5000; ++millivolts) {
    ASSERT_EQ(TruncateTolerant(millivolts / 1000.0 * 1000), millivolts);
  }
  EXPECT_EQ(TruncateTolerant(0.1239 * 1000), 123);
  EXPECT_EQ(TruncateTolerant(-0.0125 * 1000), -12);
  EXPECT_EQ(TruncateTolerant(std::nan("")), 0);
  EXPECT_EQ(Truncate<std::int64_t>(0x1p63), INT64_MAX);
  EXPECT_EQ(Truncate<unsigned>(-3.0), 0U);
}

TEST(Assertion, ReportsAndGoesOn) {
  std::string reported;
  const auto usual = SetAssertionHandler([&](const AssertionInfo& info) { reported += info.expression; });
  EXPECT_TRUE(KORVANE_CHECK(1 < 2));
  EXPECT_FALSE(KORVANE_CHECK(2 < 1));
  SetAssertionHandler(usual);
  EXPECT_EQ(reported, "2 < 1");
}

}  // namespace
}  // namespace korvane::test
