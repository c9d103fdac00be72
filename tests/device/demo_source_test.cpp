#include "device/sources/demo/demo_source.h"

#include <gmock/gmock.h>

#include <future>

#include "tests/support/wait.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using ::testing::Each;
using ::testing::ElementsAre;
using enum DemoShape;
using Samples = std::vector<std::int32_t>;

Samples Play(std::vector<CBasicWave> waves, std::size_t count, std::uint32_t rate = 8000, std::int32_t offset = 0) {
  CBasicCreatWave channel;
  channel.SetWaves(std::move(waves));
  channel.SetOffset(offset);
  Samples samples(count, 12345);
  channel.Generate(rate, samples);
  return samples;
}

TEST(DemoSignals, DrawEveryShape) {
  const std::pair<CBasicWave, Samples> cases[] = {
      {{kSine, 700, 1000}, {0, 494, 700, 494, 0, -494, -700, -494, 0}},
      {{kSine, 700, 1000, 90}, {700, 494, 0, -494, -700, -494, 0, 494, 700}},
      {{kTriangle, 700, 1000}, {0, 350, 700, 350, 0, -350, -700, -350, 0}},
      {{kRisingSawtooth, 700, 1000}, {100, 300, 500, 700, -700, -500, -300, -100, 100}},
      {{kFallingSawtooth, 700, 1000}, {-100, -300, -500, -700, 700, 500, 300, 100, -100}},
      {{.shape = kSquare, .amplitude_mv = 7, .frequency_hz = 1000, .duty = 0.3}, {7, 7, -7, -7, -7, -7, -7, -7, 7}},
      {{kSquare, 700, 1000, 90, CombineMode::kAdd, 20}, {7, 7, -7, -7, -7, -7, 7, 7, 7}},
      {{kSine, 700, 0}, Samples(9, 0)},
      {{kRisingSawtooth, 700, 8000}, Samples(9, 0)},
  };
  for (const auto& [wave, expected] : cases) EXPECT_EQ(Play({wave}, 9), expected) << static_cast<int>(wave.shape);
}

TEST(DemoSignals, KeepTheirFrequencyAndRangeAtAnyPhase) {
  for (const DemoShape shape : {kSine, kTriangle, kRisingSawtooth, kFallingSawtooth, kSquare}) {
    for (const std::uint32_t frequency : {1100, 7000}) {
      const Samples second = Play({{shape, 1000, frequency, 300}}, 48001, 48000);
      std::uint32_t rises = 0;
      for (std::size_t i = 1; i < second.size(); ++i) rises += second[i - 1] < 0 && second[i] >= 0;
      EXPECT_EQ(rises, frequency);
      EXPECT_LE(std::ranges::max(second), 1000);
      EXPECT_GE(std::ranges::min(second), -1000);
      EXPECT_EQ(Play({{shape, 1000, frequency, -60}}, 48001, 48000), second);
      EXPECT_EQ(Play({{shape, 1000, frequency, 660}}, 48001, 48000), second);
    }
  }
}

TEST(DemoSignals, NoiseIsUniformEvenWhenSmall) {
  const Samples noise = Play({{kWhiteNoise, 5}}, 11'000);
  for (int value = -5; value <= 5; ++value) EXPECT_NEAR(std::ranges::count(noise, value), 1000, 250);
  EXPECT_THAT(Play({{kWhiteNoise, 0}}, 10), Each(0));
}

TEST(DemoSignals, CombineInOrderAndSaturate) {
  const auto combined = [](CombineMode mode, std::int32_t first, std::int32_t second) {
    return Play({{kSquare, first, 4000}, {kSquare, second, 2000, 0, mode}}, 4, 8000, 1);
  };
  EXPECT_THAT(combined(CombineMode::kAdd, 10, 3), ElementsAre(14, -6, 8, -12));
  EXPECT_THAT(combined(CombineMode::kSubtract, 10, 3), ElementsAre(8, -12, 14, -6));
  EXPECT_THAT(combined(CombineMode::kMultiply, 10, 3), ElementsAre(31, -29, -29, 31));
  EXPECT_THAT(combined(CombineMode::kReplace, 10, 3), ElementsAre(4, 4, -2, -2));
  EXPECT_EQ(combined(CombineMode::kMultiply, 100'000, 100'000)[0], INT32_MAX);
}

TEST(DemoSignals, AreEditedById) {
  CBasicCreatWave channel;
  const int gone = channel.AddWave({kSine, 1, 1});
  channel.SetWaves({});
  const int id = channel.AddWave({kSine, 1, 1, 0, CombineMode::kAdd});
  EXPECT_FALSE(channel.UpdateWave(gone, {}));
  EXPECT_TRUE(channel.UpdateWave(id, {kSquare, 2, 3, 0, CombineMode::kAdd}));
  EXPECT_THAT(channel.waves(), ElementsAre(CBasicWave{kSquare, 2, 3, 0, CombineMode::kReplace, 0, 0.5, id}));
}

class DemoSource : public ::testing::Test {
 protected:
  DemoSource() {
    source_.waves(1).AddWave({kSine, 1000, 1000});
    source_.waves(1).SetOffset(100);
    source_.waves(2).AddWave({kSquare, 500, 480});
    source_.waves(2).SetOffset(200);
    source_.SetSamplesPerFrame(960);
    source_.SetPeriod(1h);
  }

  /// Lets the source make exactly one frame.
  WaveUpdateMsg NextFrame() {
    const std::size_t before = Frames().size();
    source_.SetPeriod(0ms);
    EXPECT_TRUE(test::WaitFor([&] { return Frames().size() > before; }));
    return Frames().back();
  }

  std::vector<WaveUpdateMsg> Frames() {
    const std::lock_guard lock(mutex_);
    return frames_;
  }

  std::mutex mutex_;
  std::vector<WaveUpdateMsg> frames_;
  CSbqYanshiWave source_{[this](WaveUpdateMsg& frame) {
    source_.SetPeriod(1h);
    const std::lock_guard lock(mutex_);
    frames_.push_back(frame);
    return true;
  }};
};

std::vector<std::pair<int, ChannelStatus>> Statuses(const WaveUpdateMsg& frame) {
  std::vector<std::pair<int, ChannelStatus>> statuses;
  for (const WaveChannelInfo& channel : frame.channels) statuses.emplace_back(channel.id, channel.status);
  return statuses;
}

TEST_F(DemoSource, DeliversMeasuredFramesAndAnnouncesEveryStop) {
  using enum ChannelStatus;
  using std::pair;
  source_.StartChannel(1);
  WaveUpdateMsg frame = NextFrame();
  EXPECT_THAT(Statuses(frame), ElementsAre(pair(1, kFirstFrame)));
  EXPECT_TRUE(frame.settings_changed);
  EXPECT_EQ(frame.source_kind, SourceKind::kDemo);
  EXPECT_EQ(frame.trigger.level_volts, 0.1);
  EXPECT_TRUE(frame.trigger.found);
  EXPECT_FALSE(NextFrame().settings_changed);

  source_.StartChannel(2);
  frame = NextFrame();
  EXPECT_THAT(Statuses(frame), ElementsAre(pair(1, kNextFrame), pair(2, kNextFrame)));
  EXPECT_TRUE(frame.settings_changed);
  EXPECT_EQ(frame.frame_number, 3U);
  EXPECT_EQ(frame.sample_count(), 960U);
  EXPECT_EQ(frame.trigger.level_volts, 0.2);
  EXPECT_EQ(frame.channels[0].measured.frequency_hz, 1000);
  EXPECT_EQ(frame.channels[1].measured.frequency_hz, 480);

  source_.StopChannel(1);
  frame = NextFrame();
  EXPECT_THAT(Statuses(frame), ElementsAre(pair(2, kNextFrame), pair(1, kStopped)));
  std::vector<double> volts(1);
  frame.GetChannelVolts(2, volts);
  EXPECT_DOUBLE_EQ(volts[0], 0.7);

  source_.StopChannel(2);
  ASSERT_TRUE(test::WaitFor([&] { return Frames().size() == 5; }));
  EXPECT_THAT(Statuses(Frames().back()), ElementsAre(pair(2, kStopped)));
  EXPECT_TRUE(Frames().back().samples.empty());

  source_.StartChannel(2);
  EXPECT_THAT(Statuses(NextFrame()), ElementsAre(pair(2, kFirstFrame)));
}

TEST(DemoSourceThread, IsControlledWhileItsOwnerHoldsAFrame) {
  std::promise<void> release;
  std::atomic<int> frames = 0;
  std::atomic<bool> stopped = false;
  CSbqYanshiWave source([&](WaveUpdateMsg& frame) {
    if (++frames == 1) release.get_future().wait();
    if (frames == 2) source.StopChannel(2);
    stopped = frame.samples.empty();
    return true;
  });
  source.SetPeriod(0ms);
  source.StartChannel(1);
  EXPECT_TRUE(test::WaitFor([&] { return frames == 1; }));
  source.StartChannel(2);
  source.StopChannel(1);
  release.set_value();
  EXPECT_TRUE(test::WaitFor([&] { return stopped.load(); }));
  EXPECT_EQ(frames, 3);
}

}  // namespace
}  // namespace korvane
