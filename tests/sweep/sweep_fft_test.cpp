#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "sweep/sweep_fft.h"
#include "tests/support/signals.h"

namespace korvane {
namespace {

constexpr std::uint32_t kRate = 100'000;
constexpr double kVoltsPerCode = 1e-3;

/// Two 16-bit channels of sines at `hz`, channel 2 with its own amplitude and phase.
WaveUpdateMsg SineFrame(double hz, std::size_t count, double amplitude2, double phase2_degrees) {
  const double period = kRate / hz;
  const test::Signal first{.period = period, .amplitude = 1000};
  const test::Signal second{.period = period, .amplitude = 1000 * amplitude2, .phase_degrees = phase2_degrees};
  WaveUpdateMsg frame;
  frame.sample_rate = kRate;
  frame.channel_count = 2;
  frame.bits_per_sample = 16;
  frame.format = SampleFormat::kInt16;
  const std::vector<std::byte> bytes =
      test::Encoded(SampleFormat::kInt16, test::Interleaved(first.Samples(count), second.Samples(count)));
  std::ranges::copy(bytes, frame.SetSampleCount(count).begin());
  for (const int id : {kChannel1, kChannel2}) {
    WaveChannelInfo& record = frame.AddScaledChannel(ChannelStatus::kNextFrame, id, kVoltsPerCode, 0);
    record.calibration.highest_code = 1500;
    record.calibration.lowest_code = -1500;
    record.measured.frequency_hz = hz;
  }
  return frame;
}

TEST(SweepFft, MeasuresAmplitudeAndPhaseOfEachChannelAtTheBin) {
  // 1 kHz lies on a bin of 32768 at 100000 samples/s only roughly; both channels leak alike.
  const WaveUpdateMsg frame = SineFrame(1000, 10240, 0.5, 30);
  sweepitem row{.frequency = 1000, .sample_rate = kRate, .fft_length = 32768};
  sweepfft fft;
  ASSERT_TRUE(fft.MeasureChannel(frame, kChannel1, row));
  ASSERT_TRUE(fft.MeasureChannel(frame, kChannel2, row));
  EXPECT_NEAR(row.amplitude2 / row.amplitude1, 0.5, 1e-3);
  const double degrees = std::remainder((row.phase2 - row.phase1) * 180 / std::numbers::pi, 360);
  EXPECT_NEAR(degrees, 30, 0.05);
  EXPECT_NEAR(row.peak_frequency, 1000, 2 * kRate / 32768.0);
  EXPECT_FALSE(IsOverRange(frame, kChannel1));
}

TEST(SweepFft, GivesTheBinsOfTheWindowedSamplesWrittenOutAndTransformed) {
  // Records that fill the transform, pad it and end within a row of its lanes; the shortest transforms run apart.
  for (const auto& [count, length] : std::vector<std::pair<std::size_t, std::uint32_t>>{
           {32768, 32768}, {10240, 32768}, {4093, 4096}, {8, 8}, {5, 16}}) {
    SCOPED_TRACE(testing::Message() << count << " of " << length);
    const WaveUpdateMsg frame = SineFrame(1234.5, count, 0.7, 40);
    sweepitem row{.frequency = 1234.5, .sample_rate = kRate, .fft_length = length};
    sweepfft fft;
    ASSERT_TRUE(fft.MeasureChannel(frame, kChannel2, row));

    std::vector<double> samples(length);
    ASSERT_EQ(frame.GetChannelVolts(kChannel2, samples), count);
    const double step = 2 * std::numbers::pi / static_cast<double>(count - 1);
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const double angle = step * static_cast<double>(i);
      const double weight = 0.42 - 0.5 * std::cos(angle) + 0.08 * std::cos(2 * angle);
      sum += weight;
      samples[i] *= weight;
    }
    std::vector<double> re(length / 2 + 1), im(length / 2 + 1);
    FftEngine().Forward(samples, re, im, static_cast<double>(count) * (sum / static_cast<double>(count)), count);
    const auto bin = static_cast<std::size_t>(static_cast<double>(length) * row.frequency / row.sample_rate);
    EXPECT_EQ(row.amplitude2, std::sqrt((re[bin] * re[bin] + im[bin] * im[bin]) / 2));
    EXPECT_EQ(row.phase2, std::atan2(im[bin], re[bin]));
  }
}

TEST(SweepFft, APeakSearchFromAnyMeasuredFrequencyStaysInTheSpectrum) {
  for (const double measured :
       {0.0, -5.0, 1e15, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    WaveUpdateMsg frame = SineFrame(1000, 4096, 1, 0);
    for (WaveChannelInfo& record : frame.channels) record.measured.frequency_hz = measured;
    sweepitem row{.frequency = 1000, .sample_rate = kRate, .fft_length = 4096};
    sweepfft fft;
    ASSERT_TRUE(fft.MeasureChannel(frame, kChannel1, row)) << measured;
    EXPECT_GE(row.peak_frequency, 0) << measured;
    EXPECT_LT(row.peak_frequency, kRate / 2.0) << measured;
  }
}

TEST(SweepFft, OverRangeIncludesTheEdgeCodesAndTheBottom) {
  // 1000 codes peak against limits of 1500, then limits at and inside the peaks.
  for (const auto& [highest, lowest, expected] : std::vector<std::tuple<int, int, bool>>{
           {1500, -1500, false}, {1000, -1500, true}, {1500, -1000, true}, {1500, -900, true}}) {
    WaveUpdateMsg frame = SineFrame(1000, 4096, 1, 0);
    frame.channels[0].calibration.highest_code = highest;
    frame.channels[0].calibration.lowest_code = lowest;
    EXPECT_EQ(IsOverRange(frame, kChannel1), expected) << highest << " " << lowest;
  }
}

}  // namespace
}  // namespace korvane
