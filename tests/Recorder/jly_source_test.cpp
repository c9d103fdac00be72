#include <cmath>
#include <numbers>

#include "Recorder/record/jly_source.h"
#include "tests/device/rig.h"

namespace korvane::recorder {
namespace {

using test::PatientOptions;
using test::Rig;
using test::WaitFor;

/// The volts of every channel of a recording, in order, and how it ended.
class Recording final : public JlyWaveListener {
 public:
  struct Channel {
    int id = 0;
    std::vector<double> volts;
  };

  std::vector<Channel> Channels() const {
    const std::lock_guard lock(mutex_);
    return channels_;
  }
  std::vector<std::uint32_t> Rates() const {
    const std::lock_guard lock(mutex_);
    return rates_;
  }
  std::optional<StreamEnd> End() const {
    const std::lock_guard lock(mutex_);
    return end_;
  }
  [[nodiscard]] bool Ended() const {
    return WaitFor([this] { return End().has_value(); });
  }

 private:
  void OnWaveUpdate(WaveUpdateMsg& frame, std::uint64_t end_position) override {
    const std::lock_guard lock(mutex_);
    if (channels_.empty()) {
      for (const WaveChannelInfo& channel : frame.channels) channels_.push_back({channel.id, {}});
    }
    for (Channel& channel : channels_) {
      const std::size_t before = channel.volts.size();
      channel.volts.resize(before + frame.sample_count());
      EXPECT_EQ(frame.GetChannelVolts(channel.id, std::span(channel.volts).subspan(before)), frame.sample_count());
      EXPECT_EQ(channel.volts.size(), end_position);
    }
    rates_.push_back(frame.sample_rate);
  }
  void OnRecordEnd(StreamEnd end, std::uint64_t /*samples*/) override {
    const std::lock_guard lock(mutex_);
    end_ = end;
  }

  mutable std::mutex mutex_;
  std::vector<Channel> channels_;
  std::vector<std::uint32_t> rates_;
  std::optional<StreamEnd> end_;
};

struct Bench {
  explicit Bench(std::string_view model) : board(rig.Ready(model)), source(rig.DeviceOf(board), recording) {
    board.SetInput(1, {.shape = simulator::Shape::kSine, .frequency_hz = 1000, .amplitude_volts = 1});
    board.SetInput(2, {.shape = simulator::Shape::kSquare, .frequency_hz = 500, .amplitude_volts = 0.5});
  }

  Rig rig{PatientOptions()};
  simulator::Board& board;
  Recording recording;
  BasicJlyUsbWave source;
};

double Peak(const std::vector<double>& volts) {
  double peak = 0;
  for (const double v : volts) peak = std::max(peak, std::abs(v));
  return peak;
}

double Mean(const std::vector<double>& volts) {
  double sum = 0;
  for (const double v : volts) sum += v;
  return volts.empty() ? 0 : sum / static_cast<double>(volts.size());
}

/// Samples between the first and the last rising crossing of 0, per period.
double SamplesPerPeriod(const std::vector<double>& volts) {
  std::vector<std::size_t> rises;
  for (std::size_t i = 1; i < volts.size(); ++i) {
    if (volts[i - 1] < 0 && volts[i] >= 0) rises.push_back(i);
  }
  if (rises.size() < 2) return 0;
  return static_cast<double>(rises.back() - rises.front()) / static_cast<double>(rises.size() - 1);
}

TEST(RecorderRates, AreTheLowestDividedFiveTimesThenTheBoardsOwnAndKeepEveryKthSample) {
  Bench bench("Ombe205X");
  BasicJlyUsbWave& source = bench.source;
  const std::vector<std::uint32_t> expected{31'250,    62'500,    125'000,   250'000,    500'000,   1'000'000,
                                            2'000'000, 4'000'000, 8'000'000, 16'000'000, 24'000'000};
  EXPECT_EQ(source.GetRateTable(), expected);
  source.SendSampleRate(31'250);
  EXPECT_EQ(source.GetEffectiveRate(), 1'000'000);
  source.SendSampleRate(2'000'000);
  EXPECT_EQ(source.GetEffectiveRate(), 2'000'000);
  // The chunk factor is 131,072 samples at the lowest rate, and grows with the rate up to 8 Mi samples.
  EXPECT_EQ(source.ClampSampleLength(20'000'000), 2 * 131'072);
  source.SendSampleRate(24'000'000);
  EXPECT_EQ(source.ClampSampleLength(20'000'000), 24 * 131'072);
  EXPECT_EQ(source.ClampSampleLength(1000), 1000);
}

TEST(RecorderStream, GivesTheInputsInVoltsAtTheRequestedRateWithoutLosingTheRemainderOfAChunk) {
  struct Case {
    std::uint32_t rate;
    std::uint64_t length;
    double samples_per_period;
    int channels = 2;
  };
  // 1 kHz on CH1. At r0/32 a chunk of 100,001 samples is no multiple of 32. At r0 every instant of the stream is kept
  // as it came, with one channel or two.
  for (const Case& c : {Case{1'000'000, 300'000, 1000}, Case{1'000'000, 300'000, 1000, 1}, Case{31'250, 100'001, 31.25},
                        Case{250'000, 70'000, 250}, Case{250'000, 70'000, 250, 1}}) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
    Bench bench("Ombe205X");
    bench.source.SetChannelCount(c.channels);
    bench.source.SendSampleRate(c.rate);
    bench.source.SetSampleLength(c.length);
    ASSERT_TRUE(bench.source.Start());
    ASSERT_TRUE(bench.recording.Ended());
    EXPECT_EQ(bench.recording.End(), StreamEnd::kComplete);
    const auto channels = bench.recording.Channels();
    ASSERT_EQ(channels.size(), c.channels);
    EXPECT_EQ(channels[0].id, kChannel1);
    EXPECT_EQ(channels[0].volts.size(), c.length);
    EXPECT_NEAR(Peak(channels[0].volts), 1.0, 0.1);
    EXPECT_NEAR(Mean(channels[0].volts), 0.0, 0.05);
    EXPECT_NEAR(SamplesPerPeriod(channels[0].volts), c.samples_per_period, c.samples_per_period * 0.02);
    if (c.channels == 2) {
      EXPECT_EQ(channels[1].id, kChannel2);
      EXPECT_NEAR(Peak(channels[1].volts), 0.5, 0.1);
    }
    for (const std::uint32_t rate : bench.recording.Rates()) EXPECT_EQ(rate, c.rate);
  }
}

TEST(RecorderStream, OfAKelvWithOnlyTheSecondChannelHoldsThatChannelAlone) {
  Bench bench("Kelv3");
  bench.source.EnableChannel(kChannel2, true);
  bench.source.SetSampleLength(50'000);
  ASSERT_TRUE(bench.source.Start());
  ASSERT_TRUE(bench.recording.Ended());
  const auto channels = bench.recording.Channels();
  ASSERT_EQ(channels.size(), 1);
  EXPECT_EQ(channels[0].id, kChannel2);
  EXPECT_EQ(channels[0].volts.size(), 50'000);
  // The square of CH2, not the sine of CH1.
  std::size_t near_peak = 0;
  for (const double v : channels[0].volts) near_peak += std::abs(std::abs(v) - 0.5) < 0.1;
  EXPECT_GT(near_peak, 45'000);
}

// The two channels of an Ombe205X have steps of their own (1, 2, 5, 10, 20 and 0.97, 2.06, 4.85, 10.3, 19.4) behind
// ranges of 1, 5 and 20: the same window may need another step on each.
TEST(RecorderRanges, AreChosenForEachChannelFromItsOwnSteps) {
  struct Case {
    int channel;
    int low_mv, high_mv, probe;
    std::size_t gain, step;  // the values of code 6 and code 4
    double span_volts;       // at the probe's tip
  };
  Bench bench("Ombe205X");
  ASSERT_EQ(bench.source.section().ranges, (std::vector<std::uint16_t>{100, 500, 2000}));
  const Case cases[] = {
      {kChannel1, -10'000, 10'000, 1, 2, 1, 20},
      // 2.06 would leave ±9.7 V, too little: the step below gives ±20.6 V.
      {kChannel2, -10'000, 10'000, 1, 2, 0, 2 * 20 / 0.97},
      {kChannel1, -1000, 1000, 1, 1, 2, 2},
      {kChannel2, -1000, 1000, 1, 1, 2, 2 * 5 / 4.85},
      // Behind the probe, ±5 V are ±0.5 V.
      {kChannel1, -5000, 5000, 10, 0, 1, 10},
      {kChannel2, -5000, 5000, 10, 0, 0, 2 / 0.97 * 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "CH" << c.channel << " " << c.high_mv << " mV, probe " << c.probe);
    JlyChannel settings;
    settings.range_min_mv = c.low_mv;
    settings.range_max_mv = c.high_mv;
    settings.probe = c.probe;
    const std::size_t gain = bench.source.ChooseGainIndex(c.channel, settings);
    const std::size_t step = bench.source.ChooseOffsetIndex(c.channel, settings, gain);
    EXPECT_EQ(gain, c.gain);
    EXPECT_EQ(step, c.step);
    EXPECT_NEAR(bench.source.Calibrate(c.channel, settings, gain, step).gain * 255, c.span_volts, 1e-9);
  }
}

TEST(RecorderStart, IsRefusedWithoutAChannel) {
  Bench bench("Kelv3");
  EXPECT_EQ(bench.source.GetChannelCount(), 0);
  EXPECT_FALSE(bench.source.Start());
}

}  // namespace
}  // namespace korvane::recorder
