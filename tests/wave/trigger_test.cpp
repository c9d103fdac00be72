#include <gmock/gmock.h>

#include "tests/support/signals.h"
#include "wave/measure/soft_trigger.h"
#include "wave/source_wave.h"

namespace korvane {
namespace {

using ::testing::ElementsAre;
using enum TriggerStyle;

TEST(SoftTrigger, FindsTheCrossingThatItsStyleAsksFor) {
  const struct {
    const char* what;
    TriggerStyle style;
    std::uint32_t front_percent;
    double hysteresis;
    std::vector<double> samples;
    TriggerPoint expected;
  } cases[] = {
      {"no style", kNone, 50, 0, {0, 0, 0, 0}, {true, 2}},
      {"rise", kRiseEdge, 0, 0, {12, 8, 9, 11, 11, 11, 11, 11}, {true, 2}},
      {"fall", kFallEdge, 0, 0, {8, 12, 11, 9, 9, 9, 9, 9}, {true, 2}},
      {"either", kEdge, 0, 0, {12, 12, 8, 12, 12, 12, 12, 12}, {true, 1}},
      {"from the front percent on", kRiseEdge, 20, 0, {8, 12, 8, 8, 12, 12, 12, 12, 12, 12}, {true, 3}},
      {"last pair searched", kRiseEdge, 0, 0, {8, 8, 12, 12, 12, 12}, {true, 1}},
      {"in the tail", kRiseEdge, 20, 0, {8, 8, 8, 12, 12, 12}, {false, 1}},
      {"confirmed", kRiseEdge, 0, 2, {8, 11, 11, 12, 12, 12, 12, 12}, {true, 0}},
      {"never confirmed", kRiseEdge, 0, 2, {8, 8, 11, 11, 11, 11, 11, 11}, {false, 0}},
      {"latest crossing", kRiseEdge, 0, 2, {8, 11, 9, 11, 12, 12, 12, 12, 12}, {true, 2}},
      {"confirmed fall", kFallEdge, 0, 2, {11, 9, 11, 9, 8, 8, 8, 8, 8}, {true, 2}},
      {"weak rise, then a fall", kEdge, 0, 2, {9, 11, 11, 9, 8, 8, 8, 8, 8}, {true, 2}},
      {"too short", kRiseEdge, 0, 0, {8, 12, 12, 12}, {false, 0}},
      {"pulse style", kPositivePulseLonger, 0, 0, {8, 12, 8, 12, 8, 12, 8, 12}, {false, 0}},
  };
  for (const auto& c : cases) {
    const TriggerParaInfo trigger{.style = c.style, .front_percent = c.front_percent};
    EXPECT_EQ(FindSoftTrigger(trigger, c.samples, 10, c.hysteresis), c.expected) << c.what;
  }
}

TriggerParaInfo TriggerOnRamps(SourceWave& source) {
  std::vector<double> ramp(200);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<double>(i);
  const auto bytes = test::Encoded(SampleFormat::kUint8, test::Interleaved(ramp, ramp));
  WaveUpdateMsg frame({.sample_rate = 1000, .channel_count = 2}, SampleFormat::kUint8, std::span(bytes));
  frame.AddScaledChannel(ChannelStatus::kFirstFrame, 1, 0.01, -0.1);
  frame.AddChannel(ChannelStatus::kFirstFrame, 2)
      .SetCalibration({.gain = 0.01, .offset = -1.28, .zoom = 3, .bias = 1, .probe_factor = 10, .invert = true});
  source.SetTriggerLevel(1.055);
  source.MeasureFrame(frame, {5, 1});
  return frame.trigger;
}

TEST(SourceWave, TriggersOnTheChosenChannelInItsOwnVolts) {
  SourceWave source;
  EXPECT_EQ(TriggerOnRamps(source).position, 115U);
  source.SetTriggerSource(TriggerSource::kCh2);
  EXPECT_EQ(TriggerOnRamps(source).position, 138U);
  EXPECT_TRUE(source.trigger().found);
  source.SetTriggerFrontPercent(80);
  EXPECT_FALSE(TriggerOnRamps(source).found);

  SourceWave board(TriggerKind::kBoard);
  EXPECT_FALSE(TriggerOnRamps(board).found);
}

TEST(SourceWave, OffersEdgesOnBothChannels) {
  const auto names = [](const auto& offered) {
    std::vector<std::string_view> result;
    result.reserve(std::size(offered));
    for (const auto& entry : offered) result.push_back(entry.name);
    return result;
  };
  const SourceWave source;
  EXPECT_THAT(names(OfferedCodes(kTriggerStyles, source.GetTriggerStyleMask())),
              ElementsAre("None", "Rise Edge", "Fall Edge", "Edge"));
  EXPECT_THAT(names(OfferedCodes(kTriggerSources, source.GetTriggerSourceMask())), ElementsAre("CH1", "CH2"));
}

TEST(SourceWave, KeepsTheTriggerInTheMiddleWhereItCannotBeMoved) {
  struct Fixed : SourceWave {
    bool HasTriggerFrontPercent() const override { return false; }
  } source;
  source.SetTriggerFrontPercent(30);
  EXPECT_EQ(source.trigger().front_percent, 50U);
}

}  // namespace
}  // namespace korvane
