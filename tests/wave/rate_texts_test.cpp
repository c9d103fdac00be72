#include "wave/rate_texts.h"

#include <gmock/gmock.h>

namespace korvane {
namespace {

TEST(RateTexts, CutOrRoundToTheirDecimals) {
  const struct {
    std::int64_t rate;
    int decimals;
    const char* text;
  } cases[] = {
      {999, 0, "999"},
      {999, 3, "999"},
      {1000, 0, "1K"},
      {62'500, 0, "62K"},
      {62'500, 3, "62.500K"},
      {999'999, 0, "999K"},
      {999'999, 3, "999.999K"},
      {1'000'000, 0, "1M"},
      {1'562'500, 0, "1M"},
      {1'562'400, 3, "1.562M"},
      {12'500'000, 3, "12.500M"},
      {100'000'000, 0, "100M"},
  };
  for (const auto& [rate, decimals, text] : cases) {
    EXPECT_EQ(FormatKiloMega(rate, decimals), text) << rate << " with " << decimals;
  }
}

TEST(RateTexts, LengthsCountAGAsAThousandM) {
  EXPECT_EQ(kSampleLengths.front().samples, 1'048'576U);
  EXPECT_EQ(kSampleLengths.back().text, "4G");
  EXPECT_EQ(kSampleLengths.back().samples, 4'194'304'000U);
  EXPECT_EQ(FormatSampleLength(4'194'304'000), "4000M");
  EXPECT_EQ(FormatSampleLength(std::uint64_t{20} * 1'048'576), "20M");
  EXPECT_EQ(FormatSampleLength(1'048'575), "0M");
  EXPECT_EQ(FormatSampleLength(std::uint64_t{8} << 40), "8388608M") << "a length beyond 32 bits";
}

}  // namespace
}  // namespace korvane
