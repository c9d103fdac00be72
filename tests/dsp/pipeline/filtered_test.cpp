#include "dsp/filter/window_fir_filter.h"
#include "tests/dsp/pipeline/pipeline_fixture.h"

namespace korvane::test {
namespace {

class Filtered : public Pipeline {
 protected:
  /// Channel 1 through a low-pass at a twentieth of the sample rate.
  static FilteredSource LowPassed() {
    auto filter = std::make_shared<CWindowFirFilter>();
    filter->Draft() = {.window = WindowType::kBlackman, .sample_rate = 1000, .edge1_hz = 50, .length = 201};
    EXPECT_TRUE(filter->Design());
    return {SourceKey::Device(1), filter};
  }
};

TEST_F(Filtered, CoversTheSamplesAroundTheTriggerAndStartsFromRest) {
  const FilteredSource source = LowPassed();
  const auto& calls = Watch(source);
  const auto& plain = Watch(kCh1);
  const auto square = Signal{Signal::Shape::kPulse, 1000}.Samples(100'000);
  WaveUpdateMsg frame = Frame(square);
  frame.trigger.position = 50'000;
  Run(frame);
  Run(frame);

  std::vector<double> expected(square.begin() + 17'232, square.begin() + 17'232 + 65'536);
  source.filter->FilterDoubles(expected);
  const SbqDatasStruct& shown = calls.at(1).shown;
  EXPECT_TRUE(shown.samples == expected);
  EXPECT_EQ(shown.trigger_index, 32'768U);
  EXPECT_EQ(shown.maximum, std::ranges::max(expected));
  EXPECT_NEAR(shown.cycle_rms, 1, 0.02);
  EXPECT_FALSE(shown.top.valid || shown.positive_duty.valid);
  EXPECT_TRUE(plain.at(1).shown.samples == square);

  manager_.SetFilterLengthLimit(1000);
  frame.trigger.position = square.size();
  Run(frame);
  EXPECT_EQ(calls.at(2).shown.samples.size(), 1000U);
  EXPECT_EQ(calls.at(2).shown.trigger_index, 1000U);
}

TEST_F(Filtered, ShowsTheLatestSamplesAtOnceToAConsumerThatComesBetweenFrames) {
  const auto tone = Signal{.period = 8}.Samples(4000);
  const auto slow = Signal{.period = 400}.Samples(4000);
  WaveUpdateMsg file = Frame(tone, slow);
  file.name = "tone.csv";
  Watch(kCh2);  // The channels are held all along, as by the voltmeter.
  std::optional<Subscription> window = manager_.AddFilterConsumer(kCh1, [](auto, const auto&) {});
  Run(file);

  // A window swaps its trace's filter: nothing more comes from a file.
  const FilteredSource low_passed = LowPassed();
  window.reset();
  const auto& filtered = Watch(low_passed);
  manager_.Flush();
  ASSERT_EQ(filtered.size(), 1U);
  std::vector<double> expected = tone;
  low_passed.filter->FilterDoubles(expected);
  EXPECT_EQ(filtered[0].code, ResultCode::kCaughtUp);
  EXPECT_TRUE(filtered[0].shown.samples == expected);
  EXPECT_LT(filtered[0].shown.rms, 0.01);
  EXPECT_EQ(filtered[0].sample_rate, kRate);

  // A paused board: after its last frame comes a notice, whose header has no rate.
  Run(Notice(ChannelStatus::kSingleDone, 1));
  const auto& plain = Watch(kCh1);
  const auto& sum = Watch({{SbqSourceKind::kSum, 1, 2}});
  manager_.Flush();
  ASSERT_EQ(plain.size(), 1U);
  EXPECT_EQ(plain[0].record.status, ChannelStatus::kNextFrame);
  EXPECT_TRUE(plain[0].shown.samples == tone);
  EXPECT_EQ(plain[0].sample_rate, kRate);
  ASSERT_EQ(sum.size(), 1U);
  EXPECT_DOUBLE_EQ(sum[0].shown.samples.at(2), tone[2] + slow[2]);

  // What a stopped channel showed is void.
  Run(Notice(ChannelStatus::kStopped, 1));
  EXPECT_TRUE(Watch(LowPassed()).empty());
  EXPECT_EQ(filtered.back().record.status, ChannelStatus::kStopped);
}

TEST_F(Filtered, IsOneResultForAllWindowsAndKeepsItsFilterAlive) {
  FilteredSource source = LowPassed();
  const std::weak_ptr<const CBasicFilter> filter = source.filter;
  std::vector<const BoxingFilterInfo*> results;
  double shown_rms = 0;
  double tone = 1;
  double power = 1;
  {
    const auto waveform = manager_.AddFilterConsumer(source, [&](ResultCode, const BoxingFilterInfo& result) {
      results.push_back(&result);
      shown_rms = result.GetRms();
    });
    const auto spectrum = manager_.AddFftConsumer({{.input = source, .length = 4096}}, [&](auto, const auto& result) {
      results.push_back(&result.waveform());
      tone = result.GetMagnitudes()[512];
    });
    const auto correlation = manager_.AddCorrelationConsumer({source, source, 8192}, [&](auto, const auto& result) {
      results.push_back(&result.first());
      power = result.values()[4095];
    });
    source = {};

    const WaveUpdateMsg stop_band = Frame(Signal{.period = 8}.Samples(4096));
    Run(stop_band);
    EXPECT_THAT(results, ::testing::ElementsAre(::testing::_, results.at(0), results.at(0)));
    EXPECT_LT(shown_rms, 0.01);

    // Interpolation shows the unfiltered signal, but spectrum and correlation stay filtered.
    manager_.SetInterpolationEnabled(true);
    manager_.SetInterpolationStartCount(1);
    header_.interpolation_frequency = 1;
    Run(Frame(Signal{.period = 8}.Samples(4096)));
    EXPECT_NEAR(shown_rms, 0.707, 0.01);
    EXPECT_LT(tone, 1e-3);
    EXPECT_LT(power, 1e-3);
  }
  EXPECT_TRUE(filter.expired());
}

}  // namespace
}  // namespace korvane::test
