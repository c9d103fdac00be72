#include <bit>
#include <tuple>

#include "dsp/pipeline/series_statistics.h"
#include "tests/dsp/pipeline/pipeline_fixture.h"

namespace korvane::test {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Pointwise;
using Shape = Signal::Shape;

TEST_F(Pipeline, GivesAWaveformInVoltsWithItsStatistics) {
  calibration_[1] = {.gain = 0.02, .offset = 1, .highest_code = 200, .lowest_code = -200, .ac_coupled = true};
  const auto& calls = Watch(kCh2);
  Watch(kCh1);
  const WaveUpdateMsg frame = Frame(Signal{.period = 50}.Samples(1050), Signal{.amplitude = 100}.Samples(1050));
  Run(frame);

  const auto& [code, record, shown, rate, max_frequency] = calls.at(0);
  EXPECT_THAT(shown.samples, Pointwise(DoubleNear(1e-12), Signal{.amplitude = 2, .offset = 1}.Samples(1050)));
  EXPECT_EQ(rate, kRate);
  EXPECT_EQ(shown.trigger_index, frame.trigger.position);
  EXPECT_EQ(shown.frequency_hz, kRate / 100);
  EXPECT_EQ(max_frequency, kRate / 50);
  EXPECT_DOUBLE_EQ(shown.maximum, 3);
  EXPECT_NEAR(shown.mean, 1 + 4 / std::numbers::pi / 21, 1e-4);
  EXPECT_NEAR(shown.rms, std::hypot(shown.mean, shown.deviation), 1e-12);
  EXPECT_NEAR(shown.cycle_mean, 1, 1e-12);
  EXPECT_NEAR(shown.cycle_deviation, std::sqrt(2), 1e-12);
  EXPECT_NEAR(shown.cycle_rms, std::sqrt(3), 1e-12);
  EXPECT_EQ(record.range_top, 5);
  EXPECT_EQ(record.range_bottom, -3);
  EXPECT_TRUE(record.ac_coupled);
  EXPECT_FALSE(record.top_reached || record.bottom_reached);
}

// A channel's spread and the figures of its whole periods are summed a stretch at a time as its volts are read, and
// come out as passes over the whole series give them, to the last bit: with and without whole periods, inverted or not,
// from doubles and from codes, whose volts of whole periods are summed again straight from the codes.
TEST_F(Pipeline, SumsTheSpreadAsTheVoltsAreReadAsWholePassesWould) {
  calibration_[0] = {.gain = 0.01, .offset = 0.3, .highest_code = 1000, .lowest_code = -1000};
  calibration_[1] = {.gain = 0.02, .offset = -0.1, .highest_code = 1000, .lowest_code = -1000, .invert = true};
  const std::array<const std::deque<Waveform>*, 2> channels{&Watch(kCh1), &Watch(kCh2)};
  const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
  for (const auto& [format, middle, scale] :
       {std::tuple{SampleFormat::kDouble, 0.0, 1.0}, std::tuple{SampleFormat::kInt16, 0.0, 1.0},
        std::tuple{SampleFormat::kUint8, 128.0, 0.3}, std::tuple{SampleFormat::kInt8, 0.0, 0.3}}) {
    for (const std::size_t count : {6001, 4096, 3, 1}) {
      Run(Frame(
          Signal{.period = 97.3, .amplitude = 300 * scale, .offset = middle, .noise = 20 * scale}.Samples(count),
          Signal{.period = 31, .amplitude = 200 * scale, .offset = middle + 50 * scale, .noise = 5 * scale}.Samples(
              count),
          format));
      for (const auto* calls : channels) {
        const SbqDatasStruct& found = calls->back().record.data;
        SbqDatasStruct expected = found;
        MeasureSpread(expected);
        MeasureCycles(expected, kRate, expected.frequency_hz);
        SCOPED_TRACE(testing::Message() << count << " samples of format " << static_cast<int>(format) << ", "
                                        << expected.frequency_hz << " Hz");
        EXPECT_EQ(bits(found.rms), bits(expected.rms));
        EXPECT_EQ(bits(found.deviation), bits(expected.deviation));
        EXPECT_EQ(bits(found.lower_mean), bits(expected.lower_mean));
        EXPECT_EQ(bits(found.upper_mean), bits(expected.upper_mean));
        EXPECT_EQ(bits(found.cycle_mean), bits(expected.cycle_mean));
        EXPECT_EQ(bits(found.cycle_deviation), bits(expected.cycle_deviation));
        EXPECT_EQ(bits(found.cycle_rms), bits(expected.cycle_rms));
        if (count > 1000) {
          EXPECT_GT(found.cycle_deviation, 0);
        }
      }
    }
  }
  // A channel alone has no other to be summed beside.
  Run(Frame(Signal{.period = 97.3, .amplitude = 300, .noise = 20}.Samples(6001)));
  SbqDatasStruct expected = channels[0]->back().record.data;
  MeasureCycles(expected, kRate, expected.frequency_hz);
  EXPECT_EQ(bits(channels[0]->back().record.data.cycle_deviation), bits(expected.cycle_deviation));
}

TEST_F(Pipeline, PassesOnNoticesAndSkipsWhatAFrameDoesNotCarry) {
  const auto& first = Watch(kCh1);
  const auto& reference = Watch({SourceKey::Device(kReferenceChannel)});
  WaveUpdateMsg frame = Frame({1, 2});
  frame.trigger.position = 1ULL << 40;
  Run(frame);
  frame.channels[0].id = kReferenceChannel;
  Run(frame);
  Run(Frame({}));
  Run(Notice(ChannelStatus::kStopped, 1));

  ASSERT_EQ(first.size(), 2U);
  EXPECT_EQ(first[0].shown.trigger_index, 2U);
  EXPECT_EQ(first[1].record.status, ChannelStatus::kStopped);
  ASSERT_EQ(reference.size(), 1U);
  EXPECT_THAT(reference[0].shown.samples, ElementsAre(1, 2));
}

TEST_F(Pipeline, ForgetsTheFrequencyOfAChannelThatIsOff) {
  const auto& calls = Watch(kCh1);
  Watch(kCh2);
  const auto slow = Signal{}.Samples(1000);
  Run(Frame(slow, Signal{.period = 25}.Samples(1000)));
  EXPECT_EQ(calls.back().max_frequency, kRate / 25);
  Run(Notice(ChannelStatus::kStopped, 2));
  Run(Frame(slow));
  EXPECT_EQ(calls.back().max_frequency, kRate / 100);
}

TEST_F(Pipeline, TurnsAnInvertedChannelOverPlainAndRolling) {
  calibration_[0] = {.gain = 1.0 / 256, .highest_code = 192, .lowest_code = 0, .invert = true};
  const auto& calls = Watch(kCh1);
  for (const bool roll : {false, true}) {
    header_.roll_mode = roll;
    Run(Frame(Signal{Shape::kPulse, 100, 64, 128, 0, 0.3}.Samples(1000)));
    const Waveform& seen = calls.back();
    EXPECT_EQ(seen.shown.samples[0], -0.75);
    EXPECT_EQ(seen.shown.minimum, -0.75);
    EXPECT_EQ(seen.shown.top, (MeasureValue{true, -0.25}));
    EXPECT_FALSE(seen.shown.base.valid);
    EXPECT_DOUBLE_EQ(seen.shown.mean, -0.4);
    EXPECT_EQ(seen.shown.positive_duty, (MeasureValue{true, 70}));
    EXPECT_DOUBLE_EQ(seen.shown.negative_width_ns.value, 30e9 / kRate);
    EXPECT_EQ(seen.record.range_bottom, -0.75);
    EXPECT_TRUE(seen.record.bottom_reached);
    EXPECT_FALSE(seen.record.top_reached || seen.record.flat_at_limit);
  }
  header_.roll_mode = false;
  Run(Frame({0, 0, 0}));
  EXPECT_TRUE(calls.back().record.flat_at_limit && calls.back().record.bottom_reached);
  // An amplitude factor of 0 flattens every code onto one value: the range has no span, and the line is shown.
  calibration_[0].zoom = 0;
  Run(Frame({0, 64, 192}));
  EXPECT_EQ(calls.back().record.range_top, calls.back().record.range_bottom);
  EXPECT_FALSE(calls.back().record.flat_at_limit);
}

TEST_F(Pipeline, ComputesMathWithItsOwnRange) {
  calibration_ = {{{.highest_code = 1, .lowest_code = -1}, {.highest_code = 2, .lowest_code = 0}}};
  const struct {
    SourceKey key;
    std::vector<double> samples;
    double bottom, top;
  } cases[] = {
      {{SbqSourceKind::kSum, 1, 2}, {0.5, 0, 1}, -1, 3},
      {{SbqSourceKind::kDifference, 1, 2}, {0.5, -1, -1}, -3, 1},
      {{SbqSourceKind::kDifference, 2, 1}, {-0.5, 1, 1}, -1, 3},
      {{SbqSourceKind::kProduct, 1, 2}, {0, -0.25, 0}, -2, 2},
      {{SbqSourceKind::kQuotient, 1, 2}, {0, -1, 0}, -0.5, 0.5},
  };
  for (const auto& c : cases) {
    const auto& calls = Watch({c.key});
    Run(Frame({0.5, -0.5, 0}, {0, 0.5, 1}));
    const Waveform& seen = calls.at(0);
    EXPECT_EQ(seen.shown.samples, c.samples);
    EXPECT_EQ(seen.shown.minimum, std::ranges::min(c.samples));
    EXPECT_EQ(seen.record.range_bottom, c.bottom);
    EXPECT_EQ(seen.record.range_top, c.top);
    EXPECT_TRUE(seen.record.bottom_reached && !seen.record.top_reached);
  }
}

// Math of a channel with itself, in frames that carry that channel alone, is made from the samples of the frame it
// comes in, not from those of the frame before.
TEST_F(Pipeline, ComputesMathOfAChannelWithItselfFromTheFrameItCameIn) {
  const auto& calls = Watch({{SbqSourceKind::kProduct, 1, 1}});
  for (const std::vector<double>& samples : {std::vector<double>{1, -2, 3}, std::vector<double>{-4, 0.5, 6}}) {
    Run(Frame(samples));
    std::vector<double> squares(samples.size());
    std::ranges::transform(samples, squares.begin(), [](double x) { return x * x; });
    EXPECT_EQ(calls.back().shown.samples, squares);
    EXPECT_EQ(calls.back().shown.maximum, std::ranges::max(squares));
  }
}

TEST_F(Pipeline, MeasuresMathAndFollowsTheStatusOfBothOperands) {
  const auto& calls = Watch({{SbqSourceKind::kProduct, 1, 2}});
  WaveUpdateMsg frame = Frame(Signal{}.Samples(1000), Signal{}.Samples(1000));
  Run(frame);
  // A pair of samples meets the mean of the product halfway through each period, where rounding decides whether it
  // crosses: the periods counted may span a sample more.
  constexpr std::uint32_t kFrequency = kRate / 50;
  EXPECT_NEAR(calls.at(0).shown.frequency_hz, kFrequency, kFrequency / 950.0);
  EXPECT_NEAR(calls.at(0).shown.cycle_mean, 0.5, 1e-3);

  frame.channels[0].status = ChannelStatus::kFirstFrame;
  Run(frame);
  Run(Frame({1, 2}));
  EXPECT_EQ(calls.size(), 1U);
  Run(Notice(ChannelStatus::kStopped, 2));
  EXPECT_EQ(calls.at(1).record.status, ChannelStatus::kStopped);
}

TEST_F(Pipeline, RollsOverTheLast110FramesOfAnySize) {
  header_.roll_mode = true;
  const auto& calls = Watch(kCh1);
  const auto sine = Signal{}.Samples(1110);
  for (auto at = sine.begin(); at != sine.end(); at += 10) Run(Frame({at, at + 10}));
  EXPECT_EQ(calls.back().shown.samples, std::vector(sine.begin() + 10, sine.end()));
  EXPECT_EQ(calls.back().shown.trigger_index, 1100U);
  EXPECT_EQ(calls.back().shown.frequency_hz, kRate / 100);

  Run(Frame(std::vector<double>(5000, 7)));
  EXPECT_EQ(calls.back().shown.samples.size(), 6090U);
  EXPECT_EQ(calls.back().shown.maximum, 7);
  Run(Notice(ChannelStatus::kCleared, 1));
  Run(Frame({1, 2}));
  EXPECT_THAT(calls.back().shown.samples, ElementsAre(1, 2));
}

TEST_F(Pipeline, SmoothsTheChosenChannelOnceAndLeavesItsStatistics) {
  const auto& first = Watch(kCh1);
  const auto& second = Watch(kCh2);
  manager_.SetSmoothing(2, true);
  const std::vector<double> spike{0, 9, 0, 0};
  const std::vector<double> smoothed{3, 3, 1, 1};
  Run(Frame(spike, spike));
  EXPECT_EQ(first.back().shown.samples, spike);
  EXPECT_THAT(second.back().shown.samples, Pointwise(DoubleNear(1e-12), smoothed));
  EXPECT_EQ(second.back().shown.maximum, 9);

  header_.roll_mode = true;
  Run(Frame({0, 0, 0}, {0, 9, 0}));
  Run(Frame({0}, {0}));
  EXPECT_THAT(second.back().shown.samples, Pointwise(DoubleNear(1e-12), smoothed));
}

TEST_F(Pipeline, GivesMathMadeBetweenFramesAsAFrameWouldHaveMadeIt) {
  // Math is computed from the samples as they came and then smoothed by its first operand, if at all.
  Watch(kCh1);
  Watch(kCh2);
  manager_.SetSmoothing(2, true);
  Run(Frame({1, 2, 3, 4}, {0, 9, 0, 0}));
  const struct {
    SourceKey math;
    std::vector<double> samples;
    double maximum;
  } cases[] = {
      {{SbqSourceKind::kProduct, 1, 2}, {0, 18, 0, 0}, 18},
      {{SbqSourceKind::kSum, 1, 2}, {1, 11, 3, 4}, 11},
      {{SbqSourceKind::kSum, 2, 1}, {5, 5, 4, 4}, 11},
  };
  for (const auto& [math, samples, maximum] : cases) {
    const auto& calls = Watch({math});
    manager_.Flush();
    ASSERT_EQ(calls.size(), 1U) << static_cast<int>(math.kind) << " " << math.channel;
    EXPECT_THAT(calls[0].shown.samples, Pointwise(DoubleNear(1e-12), samples)) << math.channel;
    EXPECT_DOUBLE_EQ(calls[0].shown.maximum, maximum) << math.channel;
  }
}

class Interpolation : public Pipeline {
 protected:
  Interpolation() {
    header_.interpolation_frequency = kRate / 20;
    manager_.SetInterpolationEnabled(true);
  }
  const std::deque<Waveform>& calls_ = Watch(kCh1);
};

TEST_F(Interpolation, BeginsWithTheThirdFastFrameInARow) {
  const WaveUpdateMsg fast = Frame(Signal{.period = 8}.Samples(1024));
  const WaveUpdateMsg slow = Frame(Signal{}.Samples(1024));
  const WaveUpdateMsg waiting = Notice(ChannelStatus::kWaitingForTrigger, 1);
  for (const auto* frame : {&fast, &fast, &slow, &fast, &waiting, &fast, &fast, &fast}) Run(*frame);
  manager_.SetInterpolationEnabled(false);
  Run(fast);

  std::vector<int> factors;
  factors.reserve(calls_.size());
  for (const Waveform& call : calls_) factors.push_back(call.record.interpolation_factor);
  EXPECT_THAT(factors, ElementsAre(0, 0, 0, 0, 0, 0, 21, 21, 0));
}

TEST_F(Interpolation, FollowsTheSignalAroundTheTrigger) {
  manager_.SetInterpolationStartCount(1);
  source_.SetTriggerFrontPercent(25);
  for (const auto& [mode, factor, tolerance] :
       {std::tuple(InterpolationMode::kSpline, 21, 0.002), std::tuple(InterpolationMode::kSin, 20, 0.04)}) {
    manager_.SetInterpolationMode(mode);
    const WaveUpdateMsg frame = Frame(Signal{.period = 8, .phase_degrees = 340}.Samples(4096));
    ASSERT_EQ(frame.trigger.position, 1024U);
    Run(frame);

    const Waveform& seen = calls_.back();
    const int start = 1024 - 4096 / factor / 4;
    const auto truth = Signal{.period = 8.0 * factor, .phase_degrees = 340.0 + 45 * start}.Samples(4096);
    ASSERT_EQ(seen.shown.samples.size(), 4096U);
    for (std::size_t i = 200; i < 4000; ++i) ASSERT_NEAR(seen.shown.samples[i], truth[i], tolerance) << i;
    EXPECT_EQ(seen.sample_rate, kRate * factor);
    EXPECT_NEAR(seen.shown.trigger_index, 1024 + 4 * factor, 4 * factor);
    EXPECT_LE(seen.shown.samples[seen.shown.trigger_index], 0);
    EXPECT_GE(seen.shown.samples[seen.shown.trigger_index + 1], 0);
    EXPECT_NEAR(seen.shown.cycle_rms, std::sqrt(0.5), tolerance);
    EXPECT_EQ(seen.shown.frequency_hz, kRate / 8);
  }
}

TEST_F(Interpolation, KeepsThePhaseBetweenTheChannels) {
  manager_.SetInterpolationStartCount(1);
  const auto& second = Watch(kCh2);
  const auto& difference = Watch({{SbqSourceKind::kDifference, 1, 2}});
  const WaveUpdateMsg model = Frame(Signal{.period = 8, .phase_degrees = 10}.Samples(4096),
                                    Signal{.period = 8, .phase_degrees = 100}.Samples(4096));
  const auto at_trigger = [](const std::deque<Waveform>& calls) {
    EXPECT_TRUE(calls.back().record.interpolated());
    return calls.back().shown.samples.at(calls.back().shown.trigger_index);
  };
  for (const auto& [source, volts1, volts2] :
       {std::tuple(TriggerSource::kCh1, 0, 1), std::tuple(TriggerSource::kCh2, -1, 0)}) {
    WaveUpdateMsg frame = model;
    frame.trigger.source = source;
    Run(frame);
    EXPECT_NEAR(at_trigger(calls_), volts1, 0.06);
    EXPECT_NEAR(at_trigger(second), volts2, 0.06);
    EXPECT_NEAR(at_trigger(difference), -1, 0.06);
  }
}

TEST_F(Interpolation, StaysTriggeredWhenTheOtherChannelMissesTheLevel) {
  manager_.SetInterpolationStartCount(1);
  Watch(kCh2);
  Run(Frame(Signal{.period = 8}.Samples(4096), Signal{.period = 8, .offset = 3}.Samples(4096)));
  EXPECT_TRUE(calls_.back().record.header.trigger.found);
}

TEST_F(Interpolation, KeepsAFlatSignalFlatToItsLastSample) {
  manager_.SetInterpolationStartCount(1);
  manager_.SetInterpolationSampleLimit(1019);
  header_.interpolation_frequency = 0;
  for (const std::size_t count : {1, 19, 39, 2000}) {
    WaveUpdateMsg frame = Frame(std::vector<double>(count, 0.5));
    frame.trigger.position = count;
    Run(frame);
    EXPECT_TRUE(calls_.back().record.interpolated());
    EXPECT_EQ(calls_.back().shown.samples, std::vector<double>(std::min<std::size_t>(count, 1019), 0.5));
  }
}

}  // namespace
}  // namespace korvane::test
