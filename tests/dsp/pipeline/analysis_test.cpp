#include "tests/dsp/pipeline/pipeline_fixture.h"

namespace korvane::test {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Pointwise;

constexpr double kRms = std::numbers::sqrt2 / 2;

class Spectra : public Pipeline {
 protected:
  struct Spectrum {
    ResultCode code;
    ChannelStatus status;
    std::vector<double> magnitudes;
    std::vector<double> phases;
    HarmonicInfo harmonics;
  };

  static FftRequest Request(SpectrumStyle style = SpectrumStyle::kMagnitude, bool phase_on = false) {
    return {{.phase_unit = PhaseUnit::kDegrees, .window = WindowType::kRectangle, .length = 1024}, style, phase_on};
  }

  FftSubscription Into(Spectrum& latest, const FftRequest& request) {
    return manager_.AddFftConsumer(request, [&latest](ResultCode code, const PinyuInfoEx& result) {
      latest = {code,
                result.record().status,
                {result.GetMagnitudes().begin(), result.GetMagnitudes().end()},
                {result.GetPhases().begin(), result.GetPhases().end()},
                result.spectrum().harmonics()};
    });
  }

  Spectrum Of(const std::vector<double>& volts, const FftRequest& request) {
    Spectrum latest;
    const FftSubscription consumer = Into(latest, request);
    Run(Frame(volts));
    return Spectrum(latest);
  }

  /// In bin 128 of 1024.
  static std::vector<double> Tone(double rms, std::size_t count = 1024, double phase_degrees = 0) {
    return Signal{.period = 8, .amplitude = rms / kRms, .phase_degrees = phase_degrees}.Samples(count);
  }
};

TEST_F(Spectra, ASineOnABinReadsItsRmsWithEveryWindowAndRecordLength) {
  for (int type = 0; type < kWindowTypeCount; ++type) {
    FftRequest request = Request();
    request.spectrum.window = WindowType{type};
    request.spectrum.window_parameter = window_default_param(request.spectrum.window);
    // Its side lobes do not fall off, so they must be low for the mirror image not to count.
    if (request.spectrum.window == WindowType::kDolphChebyshev) request.spectrum.window_parameter = 80;
    for (const std::size_t count : {304, 1024, 5000}) {
      const Spectrum spectrum = Of(Tone(kRms, count), request);
      ASSERT_EQ(spectrum.magnitudes.size(), 512U);
      EXPECT_NEAR(spectrum.magnitudes[128], kRms, 2e-3) << WindowName(request.spectrum.window) << ' ' << count;
    }
  }
}

TEST_F(Spectra, ShowUnitsPhaseAndDc) {
  FftRequest request = Request(SpectrumStyle::kMagnitude, true);
  EXPECT_NEAR(Of(std::vector<double>(1024, -1), request).magnitudes[0], 1, 1e-12);
  EXPECT_NEAR(Of(Tone(1, 1024, 120), request).phases[128], 30, 1e-9);
  EXPECT_EQ(Of(Tone(0.0019, 1024, 120), request).phases[128], 0);

  request.spectrum.phase_unit = PhaseUnit::kRadians;
  request.spectrum.amplitude_unit = AmplitudeUnit::kDbmVrms;
  const Spectrum spectrum = Of(Tone(1), request);
  EXPECT_NEAR(spectrum.magnitudes[128], 60, 1e-9);
  EXPECT_NEAR(spectrum.phases[128], -std::numbers::pi / 2, 1e-9);
}

TEST_F(Spectra, FindTheHarmonicsOfTheMeasuredFundamental) {
  FftRequest request = Request();
  request.spectrum.amplitude_unit = AmplitudeUnit::kDbVrms;
  const HarmonicInfo lines = Of(Signal{Signal::Shape::kTriangle, 256}.Samples(1024), request).harmonics;
  EXPECT_EQ(lines.m_harmonic_freq[0], kRate / 256);
  EXPECT_NEAR(lines.m_harmonic_amplitude[0], 20 * std::log10(8 / std::pow(std::numbers::pi, 2) * kRms), 0.01);
}

TEST_F(Spectra, ACleanToneReadsAHighSnrAlsoFromAShortRecord) {
  FftRequest request = Request();
  request.spectrum.window = WindowType::kBlackman;
  for (const std::size_t count : {1024, 304}) {
    const HarmonicInfo info = Of(Tone(kRms, count), request).harmonics;
    EXPECT_GT(info.m_snr_value, 55) << count;  // The lobes of a short record are wider in the padded spectrum.
  }
}

TEST_F(Spectra, StayFiniteOnTheShortestRecordsAndOddLengths) {
  for (const std::size_t count : {1, 2, 3}) {
    const Spectrum spectrum = Of(std::vector<double>(count, 1), {{.window = WindowType::kHanning, .length = 5}});
    ASSERT_EQ(spectrum.magnitudes.size(), 4U);
    EXPECT_NEAR(spectrum.magnitudes[0], 1, 1e-12);
  }
}

TEST_F(Spectra, AverageAndHoldUntilResetOrANewRate) {
  Spectrum plain;
  Spectrum average;
  Spectrum peak;
  const FftSubscription consumers[] = {Into(plain, Request()), Into(average, Request(SpectrumStyle::kAverage)),
                                       Into(peak, Request(SpectrumStyle::kPeakHold))};
  const auto after = [&](double rms) {
    Run(Frame(Tone(rms)));
    return std::vector{plain.magnitudes[128], average.magnitudes[128], peak.magnitudes[128]};
  };
  const auto reads = [](const std::vector<double>& values) { return Pointwise(DoubleNear(1e-9), values); };
  EXPECT_THAT(after(1), reads({1, 1, 1}));
  EXPECT_THAT(after(3), reads({3, 2, 3}));
  Run(Notice(ChannelStatus::kSingleDone, 1));
  EXPECT_EQ(peak.status, ChannelStatus::kSingleDone);
  EXPECT_THAT(after(1), reads({1, 1.5, 3}));

  manager_.ResetFftHistory(consumers[2]);
  EXPECT_EQ(peak.code, ResultCode::kRemoved);
  EXPECT_EQ(average.code, ResultCode::kResult);
  EXPECT_THAT(after(2), reads({2, 1.75, 2}));
  header_.sample_rate *= 2;
  EXPECT_THAT(after(1), reads({1, 1, 1}));
}

TEST_F(Spectra, GivePhasesToAConsumerThatJoinsARunningAverage) {
  Spectrum amplitude;
  const FftSubscription first = Into(amplitude, Request(SpectrumStyle::kAverage));
  Run(Frame(Tone(3)));
  const Spectrum joined = Of(Tone(1, 1024, 120), Request(SpectrumStyle::kAverage, true));
  EXPECT_NEAR(joined.phases[128], 30, 1e-9);
  EXPECT_NEAR(joined.magnitudes[128], 1, 1e-9);
}

TEST_F(Spectra, HandTheirBinsOverOnlyToTheOneConsumerThatReadsThem) {
  // It swaps its buffer for the bins at every frame, and the next frame is written into the one it gave back.
  LineDoubles held(512);
  std::vector<bool> taken;
  const FftSubscription sole = manager_.AddFftConsumer(Request(), [&](ResultCode code, const PinyuInfoEx& result) {
    if (code == ResultCode::kResult) taken.push_back(result.HandOverMagnitudes(held));
  });
  Spectrum average;
  const FftSubscription averaging = Into(average, Request(SpectrumStyle::kAverage));
  for (const double rms : {1.0, 3.0, 2.0}) {
    Run(Frame(Tone(rms)));
    EXPECT_NEAR(held[128], rms, 1e-9);
  }
  EXPECT_THAT(taken, ElementsAre(true, true, true));
  EXPECT_NEAR(average.magnitudes[128], 2, 1e-9) << "the hold was fed before the bins went";

  // Those who join later get the bins that went, made anew, and share them from then on.
  Spectrum plain;
  Spectrum peak;
  const FftSubscription joined[] = {Into(plain, Request()), Into(peak, Request(SpectrumStyle::kPeakHold))};
  manager_.Flush();
  EXPECT_EQ(plain.code, ResultCode::kCaughtUp);
  EXPECT_EQ(plain.magnitudes, std::vector<double>(held.begin(), held.end()));
  EXPECT_EQ(peak.magnitudes, plain.magnitudes);
  Run(Frame(Tone(1)));
  EXPECT_THAT(taken, ElementsAre(true, true, true, false));
  EXPECT_NEAR(plain.magnitudes[128], 1, 1e-9);
  EXPECT_NEAR(held[128], 2, 1e-9);
}

TEST_F(Spectra, OfOneLengthGiveEachTheBinsThatItGivesAlone) {
  // They are transformed one after the other in the same room.
  const std::vector<double> first = Tone(1, 1000, 120);
  const std::vector<double> second = Signal{.period = 5, .amplitude = 2, .noise = 0.1}.Samples(1000);
  FftRequest hanning = Request();
  hanning.spectrum.window = WindowType::kHanning;
  const FftRequest phases = Request(SpectrumStyle::kMagnitude, true);
  FftRequest of_second = Request();
  of_second.spectrum.input = kCh2;
  FftRequest second_hanning = hanning;
  second_hanning.spectrum.input = kCh2;
  const FftRequest requests[] = {phases, of_second, hanning, second_hanning};

  std::vector<Spectrum> alone;
  for (const FftRequest& request : requests) {
    Spectrum latest;
    const FftSubscription consumer = Into(latest, request);
    Run(Frame(first, second));
    alone.push_back(latest);
  }
  std::array<Spectrum, std::size(requests)> together;
  const FftSubscription consumers[] = {Into(together[0], requests[0]), Into(together[1], requests[1]),
                                       Into(together[2], requests[2]), Into(together[3], requests[3])};
  Run(Frame(first, second));
  for (std::size_t i = 0; i < std::size(requests); ++i) {
    EXPECT_EQ(together[i].magnitudes, alone[i].magnitudes) << i;
    EXPECT_EQ(together[i].phases, alone[i].phases) << i;
  }
  EXPECT_NEAR(together[0].phases[128], 30, 1e-9);
}

TEST_F(Spectra, AndCorrelationsOfTheLatestFrameComeAtOnceToANewConsumer) {
  // The channels are held all along, as by the voltmeter.
  Watch(kCh1);
  Watch(kCh2);
  Run(Frame(Tone(3), Tone(3)));
  Run(Notice(ChannelStatus::kSingleDone, 1));

  Spectrum average;
  const FftSubscription consumer = Into(average, Request(SpectrumStyle::kAverage));
  std::vector<double> correlation;
  const Subscription correlating =
      manager_.AddCorrelationConsumer({kCh1, kCh2, 8}, [&](ResultCode code, const CorrelationInfo& result) {
        if (code == ResultCode::kCaughtUp) correlation.assign(result.values().begin(), result.values().end());
      });
  manager_.Flush();
  EXPECT_EQ(average.code, ResultCode::kCaughtUp);
  EXPECT_NEAR(average.magnitudes.at(128), 3, 1e-9);
  ASSERT_EQ(correlation.size(), 8U);
  EXPECT_GT(correlation[3], 0) << "at lag 0, the power of the tone";

  // The frame is not counted twice into the average.
  Run(Frame(Tone(1), Tone(1)));
  EXPECT_NEAR(average.magnitudes.at(128), 2, 1e-9);
}

TEST_F(Pipeline, CorrelatesOncePerFrameInEitherOrder) {
  const std::pair<CorrelationRequest, std::vector<double>> cases[] = {
      {{kCh1, kCh2, 8}, {0, 0, 0, 0, 0.5, 0, 0, 0}},
      {{kCh2, kCh1, 8}, {0, 0, 0.5, 0, 0, 0, 0, 0}},
      {{kCh2, kCh2, 8}, {0, 0, 0, 1, 0, 0, 0, 0}},
      {{kCh1, kCh2, 16}, {0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0, 0}},
  };
  Watch(kCh1);
  for (const auto& [request, expected] : cases) {
    std::vector<std::vector<double>> results;
    int notices = 0;
    const Subscription consumer = manager_.AddCorrelationConsumer(request, [&](auto, const CorrelationInfo& result) {
      if (result.has_samples()) results.emplace_back(result.values().begin(), result.values().end());
      notices += result.has_samples() ? 0 : 1;
    });
    // Replayed frames repeat their number.
    Run(Frame({5, 5, 5, 5}, {5, 5, 5, 5}));
    Run(Frame({1, 0, 0, 0}, {0, 2, 0, 0}));
    Run(Frame({1, 1, 1, 1}));
    Run(Notice(ChannelStatus::kStopped, 2));
    EXPECT_THAT(results, ElementsAre(::testing::_, Pointwise(DoubleNear(1e-12), expected)));
    EXPECT_EQ(notices, 1);
  }
}

}  // namespace
}  // namespace korvane::test
