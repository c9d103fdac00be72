#include "wave/frame.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>

#include "tests/support/signals.h"

namespace korvane {
namespace {

using test::Encoded;
using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr auto kData = ChannelStatus::kNextFrame;

WaveUpdateMsg FrameOf(SampleFormat format, std::uint16_t channel_count, const std::vector<std::byte>& bytes) {
  return {{.channel_count = channel_count}, format, std::span(bytes)};
}

TEST(Frame, BorrowsItsSamplesUntilItIsCopied) {
  auto bytes = Encoded(SampleFormat::kUint8, {1, 2, 3});
  WaveUpdateMsg frame = FrameOf(SampleFormat::kUint8, 1, bytes);
  for (int id = 1; id <= 5; ++id) frame.AddChannel(kData, id);
  EXPECT_EQ(frame.samples.bytes().data(), bytes.data());

  WaveUpdateMsg copy = frame;
  bytes.assign(3, std::byte{0});
  frame.ClearChannels();
  const WaveUpdateMsg moved = std::move(copy);
  EXPECT_THAT(moved.samples.bytes(), ElementsAreArray(Encoded(SampleFormat::kUint8, {1, 2, 3})));
  ASSERT_EQ(moved.channels.size(), 5U);
  for (int id = 1; id <= 5; ++id) EXPECT_EQ(moved.channels[id - 1].id, id);
}

TEST(Frame, MakesRoomForAReaderAndKeepsTheLeadingSamples) {
  const auto bytes = Encoded(SampleFormat::kUint16, {1, 2, 3, 4});
  WaveUpdateMsg frame = FrameOf(SampleFormat::kUint16, 2, bytes);
  frame.bits_per_sample = 12;
  EXPECT_EQ(frame.SetSampleCount(1000).size(), 4000U);
  EXPECT_EQ(frame.sample_count(), 1000U);
  EXPECT_THAT(frame.SetSampleCount(2), ElementsAreArray(bytes));
}

TEST(Frame, ReadsEveryFormatInVolts) {
  const std::pair<SampleFormat, double> extremes[] = {
      {SampleFormat::kInt8, -128},    {SampleFormat::kUint8, 255},      {SampleFormat::kInt16, -32768},
      {SampleFormat::kUint16, 65535}, {SampleFormat::kInt24, -8388608}, {SampleFormat::kInt24, -1},
      {SampleFormat::kInt32, -2e9},   {SampleFormat::kFloat, -1.5},     {SampleFormat::kDouble, 1e-3}};
  for (const auto& [format, extreme] : extremes) {
    SCOPED_TRACE(extreme);
    const auto bytes = Encoded(format, {1, 2, 3, extreme, 5, 6});
    WaveUpdateMsg frame = FrameOf(format, 2, bytes);
    frame.AddChannel(kData, 1);
    frame.AddScaledChannel(kData, 2, 2, 1).calibration.invert = true;

    std::vector<double> volts(3, 99);
    EXPECT_EQ(frame.GetChannelVolts(1, volts), 3U);
    EXPECT_THAT(volts, ElementsAre(1, 3, 5));
    EXPECT_EQ(frame.GetChannelVolts(2, volts, 1), 2U);
    EXPECT_THAT(volts, ElementsAre(2 * extreme + 1, 13, 5));
    frame.channel_count = 1;
    EXPECT_EQ(frame.GetChannelVolts(1, volts, 3), 3U);
    EXPECT_THAT(volts, ElementsAre(extreme, 5, 6));
  }
}

// Eight-bit codes are converted eight at a time: every code, in either lane, from any start and to any end, must give
// the volts that the calibration gives it one by one, to the bit.
TEST(Frame, ReadsEveryEightBitCodeAsItsCalibrationGivesIt) {
  std::vector<std::byte> codes(2 * 256 + 6);
  for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<std::byte>((i * 151 + i / 256) % 256);
  for (const SampleFormat format : {SampleFormat::kUint8, SampleFormat::kInt8}) {
    for (const std::uint16_t channels : {1, 2}) {
      // Exactly as long as its instants, so that a read beyond the last one is a fault of its own.
      const std::vector<std::byte> bytes(codes.begin(), codes.begin() + channels * (codes.size() / 2));
      WaveUpdateMsg frame = FrameOf(format, channels, bytes);
      frame.AddScaledChannel(kData, 1, 0.0137, -1.75);
      frame.AddScaledChannel(kData, 2, -3.1e-3, 0.3).calibration.probe_factor = 10;
      const std::size_t count = frame.sample_count();
      for (const int id : {1, 2}) {
        if (channels == 1 && id == 2) continue;
        SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(format) << ", channels " << channels
                                        << ", channel " << id);
        const ChannelCalibration& calibration = frame.FindChannel(id)->calibration;
        for (const std::size_t start : {0, 1, 3, 8, 250}) {
          std::vector<std::size_t> lengths{count - start};  // up to the last instant
          for (std::size_t length = 0; start + length <= count; length += length < 24 ? 1 : 37)
            lengths.push_back(length);
          for (const std::size_t length : lengths) {
            std::vector<double> volts(length + 1, 99);
            ASSERT_EQ(frame.GetChannelVolts(id, std::span(volts).first(length), start), length);
            for (std::size_t i = 0; i < length; ++i) {
              const std::byte code = bytes[(start + i) * channels + (id == 2 ? 1 : 0)];
              const double value =
                  format == SampleFormat::kInt8 ? static_cast<std::int8_t>(code) : static_cast<std::uint8_t>(code);
              const double expected = calibration.volts_per_code() * value + calibration.volts_at_zero();
              ASSERT_EQ(std::bit_cast<std::uint64_t>(volts[i]), std::bit_cast<std::uint64_t>(expected))
                  << "start " << start << ", length " << length << ", sample " << i;
            }
            EXPECT_EQ(volts[length], 99);
          }
        }
      }
    }
  }
}

TEST(Frame, GivesTheExtremesOfItsVoltsGroupByGroup) {
  std::mt19937 random(3);
  const std::pair<SampleFormat, double> ranges[] = {{SampleFormat::kInt8, 127},    {SampleFormat::kUint8, 255},
                                                    {SampleFormat::kInt16, 32767}, {SampleFormat::kUint16, 65535},
                                                    {SampleFormat::kInt24, 8e6},   {SampleFormat::kInt32, 2e9},
                                                    {SampleFormat::kFloat, 1e3},   {SampleFormat::kDouble, 1e3}};
  for (const auto& [format, most] : ranges) {
    const bool is_signed = format != SampleFormat::kUint8 && format != SampleFormat::kUint16;
    std::vector<double> values(std::size_t{2} * 1001);
    std::uniform_real_distribution<double> codes(is_signed ? -most : 0, most);
    for (double& value : values) value = std::round(codes(random));
    values[1] = is_signed ? -most : 0;  // so that both channels reach an end of the range
    values[2] = most;
    const auto bytes = Encoded(format, values);
    WaveUpdateMsg frame = FrameOf(format, 2, bytes);
    frame.AddScaledChannel(kData, 1, 0.5, 1);
    frame.AddScaledChannel(kData, 2, -0.25, 3);

    for (const std::size_t group : {1UL, 7UL, 256UL, 5000UL}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(format) << " in groups of " << group);
      const std::size_t start = 3;
      const std::size_t groups = (1001 - start + group - 1) / group;
      std::array<std::vector<MinMax>, 2> expected;
      for (const int id : {1, 2}) {
        std::vector<double> volts(1001 - start);
        frame.GetChannelVolts(id, volts, start);
        for (std::size_t at = 0; at < volts.size(); at += group) {
          const auto run = std::span(volts).subspan(at, std::min(group, volts.size() - at));
          expected[id - 1].push_back({*std::ranges::min_element(run), *std::ranges::max_element(run)});
        }
      }
      std::array<std::vector<MinMax>, 2> single{std::vector<MinMax>(groups + 1), std::vector<MinMax>(groups + 1)};
      std::array<std::vector<MinMax>, 2> pair = single;
      for (const int id : {1, 2}) ASSERT_EQ(frame.GetChannelExtremes(id, group, single[id - 1], start), groups);
      ASSERT_EQ(frame.GetPairExtremes(group, pair[0], pair[1], start), groups);
      for (std::size_t lane = 0; lane < 2; ++lane) {
        for (std::size_t i = 0; i < groups; ++i) {
          EXPECT_EQ(std::pair(single[lane][i].minimum, single[lane][i].maximum),
                    std::pair(expected[lane][i].minimum, expected[lane][i].maximum));
          EXPECT_EQ(std::pair(pair[lane][i].minimum, pair[lane][i].maximum),
                    std::pair(expected[lane][i].minimum, expected[lane][i].maximum));
        }
      }
    }
  }
}

TEST(Frame, AppliesTheWholeCalibration) {
  const auto bytes = Encoded(SampleFormat::kUint8, {128, 255});
  WaveUpdateMsg frame = FrameOf(SampleFormat::kUint8, 1, bytes);
  WaveChannelInfo& channel = frame.AddChannel(kData, 2);
  channel.SetCalibration({.gain = 0.01, .offset = -1.28, .probe_factor = 10});
  std::vector<double> volts(2);
  frame.GetChannelVolts(2, volts);
  EXPECT_THAT(volts, ElementsAre(DoubleNear(0, 1e-12), DoubleNear(12.7, 1e-12)));

  channel.calibration.zoom = 2;
  channel.calibration.bias = 0.1;
  frame.GetChannelVolts(2, volts);
  EXPECT_THAT(volts, ElementsAre(DoubleNear(2, 1e-12), DoubleNear(27.4, 1e-12)));
}

TEST(Frame, TruncatesIntoIntegers) {
  const auto bytes = Encoded(SampleFormat::kDouble, {2.9, -2.9, 3e9, 2147483647.5});
  WaveUpdateMsg frame = FrameOf(SampleFormat::kDouble, 1, bytes);
  frame.AddChannel(kData, 1);
  std::vector<std::int32_t> volts(4);
  frame.GetChannelVolts(1, volts);
  EXPECT_THAT(volts, ElementsAre(2, -2, INT32_MIN, INT32_MAX));
}

TEST(Frame, WritesNothingWhereThereIsNothingToRead) {
  const auto bytes = Encoded(SampleFormat::kInt8, {1, 2, 3, 4});
  WaveUpdateMsg frame = FrameOf(SampleFormat::kInt8, 2, bytes);
  frame.AddChannel(kData, 1);
  frame.AddChannel(kData, kReferenceChannel);
  std::vector<double> volts(2, 99);
  std::vector<float> values(2, 99);
  EXPECT_EQ(frame.GetChannelVolts(2, volts), 0U);
  EXPECT_EQ(frame.GetChannelVolts(kReferenceChannel, volts), 0U);
  EXPECT_EQ(frame.GetChannelVolts(1, volts, 3), 0U);
  frame.format = SampleFormat{0x10077};
  EXPECT_EQ(frame.GetChannelVolts(1, volts), 0U);
  EXPECT_EQ(WaveUpdateMsg().GetNormalizedFloat(values), 0U);
  EXPECT_THAT(volts, Each(99));
}

TEST(Frame, NormalizesBothChannelsByTheirCommonPeak) {
  const auto bytes = Encoded(SampleFormat::kInt16, {0, 0, 1, -2, 2, 1});
  WaveUpdateMsg frame = FrameOf(SampleFormat::kInt16, 2, bytes);
  frame.AddChannel(kData, 1);
  frame.AddScaledChannel(kData, 2, 2, 0);
  std::vector<float> values(6, 99);
  EXPECT_EQ(frame.GetNormalizedFloat(values, 1), 2U);
  EXPECT_THAT(values, ElementsAre(0.25, -1, 0.5, 0.5, 99, 99));

  std::vector<float> silence(2, 99);
  EXPECT_EQ(frame.GetNormalizedFloat(silence), 1U);
  EXPECT_THAT(silence, Each(0));
}

TEST(Frame, NormalizesALoneSecondChannelWithItsOwnCalibration) {
  const auto bytes = Encoded(SampleFormat::kUint8, {64, 128, 160});
  WaveUpdateMsg frame = FrameOf(SampleFormat::kUint8, 1, bytes);
  frame.AddChannel(ChannelStatus::kStopped, 1);
  frame.AddScaledChannel(kData, 2, 1, -128);
  std::vector<float> values(3);
  frame.GetNormalizedFloat(values);
  EXPECT_THAT(values, ElementsAre(-1, 0, 0.5));
}

TEST(SampleBuffers, ExtractsAChannelAndSwapsBytes) {
  for (const auto format : {SampleFormat::kUint8, SampleFormat::kInt16, SampleFormat::kInt24, SampleFormat::kInt32}) {
    for (const int index : {0, 1}) {
      auto bytes = Encoded(format, {1, 2, 3, 4, -5, -6});
      EXPECT_THAT(ExtractChannel(bytes, index, format),
                  ElementsAreArray(Encoded(format, {1.0 + index, 3.0 + index, -5.0 - index})));
    }
  }
  const auto swapped = [](SampleFormat format, double value) {
    auto bytes = Encoded(format, {value, value});
    SwapSampleBytes(format, bytes);
    return bytes;
  };
  EXPECT_EQ(swapped(SampleFormat::kUint16, 0x1234), Encoded(SampleFormat::kUint16, {0x3412, 0x3412}));
  EXPECT_EQ(swapped(SampleFormat::kInt32, 0x01020304), Encoded(SampleFormat::kInt32, {0x04030201, 0x04030201}));
  EXPECT_EQ(swapped(SampleFormat::kInt24, 0x010203), Encoded(SampleFormat::kInt24, {0x010203, 0x010203}));
}

}  // namespace
}  // namespace korvane
