#include <numeric>

#include "device/sources/scope/front_end.h"
#include "device/sources/scope/rate_choice.h"
#include "device/sources/scope/shared_captures.h"
#include "tests/device/rig.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;

constexpr std::uint32_t kDecades[] = {1000, 10'000, 100'000, 1'000'000, 10'000'000};

Bytes Counting(std::size_t size) {
  Bytes bytes(size);
  std::iota(bytes.begin(), bytes.end(), 0);
  return bytes;
}

TEST(BlockLayouts, InterleaveHalvesQuartersAndPieces) {
  Bytes pairs(8);
  InterleaveHalves(Counting(8), pairs, 1);
  EXPECT_THAT(pairs, ElementsAre(0, 4, 1, 5, 2, 6, 3, 7));
  InterleaveHalves(Counting(8), pairs, 2);
  EXPECT_THAT(pairs, ElementsAre(0, 1, 4, 5, 2, 3, 6, 7));
  // Long enough to be taken eight pairs at a time, with some left over.
  pairs.assign(38, 0);
  InterleaveHalves(Counting(38), pairs, 1);
  for (std::uint8_t i = 0; i < 19; ++i) {
    EXPECT_EQ(pairs[std::size_t{2} * i], i);
    EXPECT_EQ(pairs[2 * i + 1], 19 + i);
  }
  // Of 16-bit samples, four pairs at a time, with some left over.
  pairs.assign(44, 0);
  InterleaveHalves(Counting(44), pairs, 2);
  for (std::uint8_t i = 0; i < 11; ++i) {
    EXPECT_THAT(std::span(pairs).subspan(4 * i, 4), ElementsAre(2 * i, 2 * i + 1, 22 + 2 * i, 23 + 2 * i));
  }
  // Every length, across the steps of whole vectors and what is left over, pair by pair.
  for (const std::size_t sample_bytes : {1, 2}) {
    for (std::size_t count = 0; count <= 40; ++count) {
      const Bytes block = Counting(2 * count * sample_bytes);
      pairs.assign(block.size(), 0);
      InterleaveHalves(block, pairs, sample_bytes);
      Bytes expected;
      for (std::size_t i = 0; i < count; ++i) {
        for (const std::size_t half : {0U, 1U}) {
          const auto sample = std::span(block).subspan((half * count + i) * sample_bytes, sample_bytes);
          expected.insert(expected.end(), sample.begin(), sample.end());
        }
      }
      EXPECT_EQ(pairs, expected) << count << " pairs of " << sample_bytes << " bytes";
    }
  }
  pairs.resize(8);
  InterleaveQuarters(Counting(8), pairs);
  EXPECT_THAT(pairs, ElementsAre(0, 4, 2, 6, 1, 5, 3, 7));

  Bytes pieces(2 * 4096 + 8);
  for (std::size_t i = 0; i < pieces.size(); ++i) pieces[i] = static_cast<std::uint8_t>(1 + i / 2048);
  pairs.assign(pieces.size(), 9);
  InterleavePieces(pieces, pairs);
  EXPECT_THAT(std::span(pairs).subspan(4092, 8), ElementsAre(1, 1, 2, 2, 3, 3, 4, 4));
  EXPECT_THAT(std::span(pairs).last(8), testing::Each(0));
}

TEST(BlockLayouts, UnrollRingAndRepairEdges) {
  const auto unrolled = [](std::uint64_t trigger, std::size_t size) {
    Bytes pairs(size);
    UnrollRing(Counting(10), pairs, 1, trigger, 2);
    return pairs;
  };
  EXPECT_THAT(unrolled(5, 10), ElementsAre(3, 4, 5, 6, 7, 8, 9, 0, 1, 2));
  EXPECT_THAT(unrolled(1, 4), ElementsAre(9, 0, 1, 2));
  EXPECT_THAT(unrolled(10, 4), ElementsAre(2, 3, 4, 5));

  Bytes pairs = Counting(12);
  RepairEdges(pairs, 2, 2, 1);
  EXPECT_THAT(pairs, ElementsAre(4, 5, 4, 5, 4, 5, 6, 7, 8, 9, 8, 9));
  pairs = Counting(6);
  RepairEdges(pairs, 2, 6, 0);
  EXPECT_EQ(pairs, Counting(6));
}

TEST(BlockLayouts, StreamsLoseLeadInAndTailAndNeverSwapChannels) {
  struct Case {
    std::uint32_t rate;
    std::size_t block_bytes;
    std::ptrdiff_t start;
    std::size_t pairs;
  };
  for (const Case& test : {Case{1'000'000, 8192, 2056, 2044},
                           {10'000, 1 << 20, 28, 5218},
                           {200'000, 40'960, 416, 3682},
                           {48'000'000, 1 << 20, 2056, 1020},
                           {48'000'000, 2060, 2056, 2},
                           {4'000'000, 1 << 20, 2056, 8192}}) {
    Bytes block = Counting(test.block_bytes);
    const BlockBytes pairs = DecimateBlock(block, test.rate, 8192);
    EXPECT_EQ(pairs.data() - block.data(), test.start) << test.rate;
    EXPECT_EQ(pairs.size(), 2 * test.pairs) << test.rate;
    EXPECT_EQ(pairs[0], static_cast<std::uint8_t>(test.start * std::max(1'000'000 / test.rate, 1U))) << test.rate;
  }
  Bytes too_short(4104);
  EXPECT_TRUE(DecimateBlock(too_short, 1'000'000, 8192).empty());
}

TEST(RateChoice, FollowsTheSpanAndSaturates) {
  for (const auto& [span_ns, rate] : std::map<double, std::uint32_t>{
           {1e9, 10'000}, {5e6, 1'000'000}, {1e6, 10'000'000}, {1164, 10'000'000}, {0, 10'000'000}, {1e12, 1000}}) {
    EXPECT_EQ(RateForSamplesInSpan(kDecades, 5000, span_ns), rate) << span_ns;
  }
}

TEST(RateChoice, FollowsTheMeasuredFrequency) {
  EXPECT_EQ(RateForFrequency(kDecades, 100'000, {}, 1), 10'000U);
  EXPECT_EQ(RateForFrequency(kDecades, 1000, {}, 1), 1000U);
  EXPECT_EQ(RateForFrequency(kDecades, 10'000'000, {1000, 1000, true}, 1), 10'000'000U);
  EXPECT_EQ(RateForFrequency(kDecades, 10'000'000, {1000, 1001, true}, 1), 100'000U);
  EXPECT_EQ(RateForFrequency(kDecades, 1'000'000, {1000, 1010, true}, 1), 1'000'000U);
  EXPECT_EQ(RateForFrequency(kDecades, 1'000'000, {1000, 1011, true}, 1), 100'000U);
  EXPECT_EQ(RateForFrequency(kDecades, 1'000'000, {5, 0, true}, 1), 10'000U);
  EXPECT_EQ(RateForFrequency(kDecades, 1'000'000, {5, 0, true}, 0), 1000U);

  const std::uint32_t entries[] = {0, 1, 2, 3, 4, 5, 6};
  const auto entry = [&](std::size_t rates, std::uint32_t hz) {
    return RateForFrequencyBand(std::span(entries).first(rates), 99, {hz, 0, true});
  };
  EXPECT_THAT((std::array{entry(6, 5000), entry(6, 50), entry(6, 480'001), entry(5, 5000), entry(4, 50), entry(4, 20),
                          entry(7, 50)}),
              ElementsAre(3, 1, 5, 2, 1, 0, 99));
}

TEST(FrontEnd, FitsRangeAndGainToTheWindowOrTheSignal) {
  AnalogInputs inputs{.sample_bits = 8, .adc_low_volts = -1, .adc_high_volts = 1, .ranges = {100, 500, 2000}};
  inputs.gain_steps[0] = {{100, {}}, {200, {}}, {500, {}}};
  const ChannelFrontEnd input(inputs, 1);
  EXPECT_EQ(input.RangeForWindow({-0.8, 0.1}, 1), 0U);
  EXPECT_EQ(input.RangeForWindow({0, 0.81}, 1), 1U);
  EXPECT_EQ(input.RangeForWindow({-8, 8}, 10), 0U);
  EXPECT_EQ(input.RangeForWindow({-99, 99}, 1), 2U);

  EXPECT_EQ(input.GainForWindow(1, {-2.5, 2.5}, 1), 1U);
  EXPECT_EQ(input.GainForWindow(1, {-2.6, 2.6}, 1), 0U);
  EXPECT_EQ(input.GainForWindow(1, {-5, 5}, 10), 2U);
  EXPECT_EQ(input.GainForWindow(1, {}, 1), 2U);

  EXPECT_EQ(input.PickGainForExtremes(0, {-0.17, 0.1}), 1U);
  EXPECT_EQ(input.PickGainForExtremes(2, {-0.17, 0.1}), 2U);
  EXPECT_EQ(input.PickGainForExtremes(2, {0, 0.19}), 1U);
  EXPECT_EQ(input.PickGainForExtremes(2, {}), 0U);

  EXPECT_EQ(input.VoltsPerCode(), 2.0 / 255);
  inputs.sample_bits = 12;
  EXPECT_EQ(input.VoltsPerCode(), 2.0 / 4096);
}

}  // namespace
}  // namespace korvane::test
