#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>
#include <thread>

#include "dsp/filter/window_fir_filter.h"
#include "scope/views/correlation_model.h"
#include "scope/views/lissajous_model.h"
#include "scope/views/spectrum_model.h"
#include "scope/views/waveform_model.h"
#include "tests/dsp/pipeline/pipeline_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"
#include "wavefile/convert/track_export.h"

namespace korvane {
namespace {

using test::kCh1;
using test::kCh2;
using testing::ElementsAre;
using testing::IsEmpty;

const FilteredSource kSum{{SbqSourceKind::kSum, kChannel1, kChannel2}};

class ViewModels : public test::Pipeline {
 protected:
  ViewModels() { header_.sample_rate = 1'000'000; }

  static std::vector<double> Sine(double amplitude = 0.3, double period = 1000, std::size_t count = 10'000) {
    return test::Signal{.period = period, .amplitude = amplitude}.Samples(count);
  }

  static WaveUpdateMsg AsFirst(WaveUpdateMsg frame) {
    for (WaveChannelInfo& channel : frame.channels) channel.status = ChannelStatus::kFirstFrame;
    return frame;
  }

  static PlotGeometry Geometry() {
    return {.area = {0, 0, 800, 500},
            .time = {.offered = kOscilloscopeTimeScales, .start = -1e6, .span = 2e6},
            .traces = {{"CH1", {}}, {"CH2", {}}}};
  }

  const std::function<void()> ignore_ = [] {};
};

class WaveformModelTest : public ViewModels {
 protected:
  WaveformModelTest() {
    model_.SetGeometry(Geometry());
    model_.SetActive(true);
    // Against the order of the tracks, as after a change of filters.
    model_.SetSource(WaveTrace::kMath, kSum);
    model_.SetSource(WaveTrace::kCh2, kCh2);
    model_.SetSource(WaveTrace::kCh1, kCh1);
  }

  DisplayRange RangeGivenTo(WaveUpdateMsg frame) {
    manager_.PostFrame(frame);
    manager_.Flush();
    return frame.display_range;
  }

  int stops_ = 0;
  WaveformModel model_{manager_, ignore_, {.on_test_stop = [this] { ++stops_; }}};
};

TEST_F(WaveformModelTest, AFirstFrameKeepsAllItFeedsAndDropsTheRest) {
  WaveUpdateMsg frame = AsFirst(Frame(Sine(), Sine(1)));
  frame.trigger.position = 2500;
  Run(frame);
  EXPECT_THAT(model_.store().GetTrackNames(), ElementsAre("CH1", "CH2", "Math"));
  EXPECT_EQ(model_.store().GetTrackXRange("CH2"), (TrackRange{-2.5e6, 7.5e6}));
  const ViewMeasureInfo math = model_.GetReadouts().measures[WaveTrace::kMath];
  EXPECT_NEAR(math.maximum, 1.3, 1e-6);
  EXPECT_NEAR(math.frequency_hz, 1000, 1);

  Run(AsFirst(Frame(Sine())));
  EXPECT_THAT(model_.store().GetTrackNames(), ElementsAre("CH1"));
  EXPECT_EQ(model_.GetReadouts().measures[WaveTrace::kCh2], ViewMeasureInfo{});

  Run(Notice(ChannelStatus::kStopped, kChannel1));
  EXPECT_THAT(model_.store().GetTrackNames(), IsEmpty());
  EXPECT_EQ(model_.GetReadouts().run_state, ChannelStatus::kStopped);
}

TEST_F(WaveformModelTest, TheCounterReadingGoesWithTheLastRunningChannel) {
  header_.frequency_counter = {.present = true, .valid = true, .frequency_hz = 1000};
  Run(Frame(Sine(), Sine()));
  EXPECT_TRUE(model_.GetReadouts().frequency_counter.valid);
  Run(Notice(ChannelStatus::kStopped, kChannel2));
  EXPECT_EQ(model_.GetReadouts().frequency_counter.frequency_hz, 1000) << "while CH1 still runs";
  Run(Notice(ChannelStatus::kStopped, kChannel1));
  EXPECT_EQ(model_.GetReadouts().frequency_counter, HardFreqInfo{}) << "no reading of a board that is gone";
}

TEST_F(ViewModels, AnEditionChoosesWhatAOneChannelStartDrops) {
  const auto tracks_after_single_start = [this](const WaveformHooks& hooks) {
    WaveformModel model(manager_, ignore_, hooks);
    for (const WaveTrace trace : kMeasuredTraces) {
      model.SetSource(trace, trace == WaveTrace::kMath ? kSum : trace == WaveTrace::kCh1 ? kCh1 : kCh2);
    }
    Run(Frame(Sine(), Sine()));
    Run(AsFirst(Frame(Sine())));
    return model.store().GetTrackNames();
  };
  EXPECT_THAT(tracks_after_single_start({}), ElementsAre("CH1"));
  EXPECT_THAT(tracks_after_single_start({.drops_at_single_start = IsChannelTrace}), ElementsAre("CH1", "Math"));

  const FilteredSource reference{SourceKey::Device(kReferenceChannel)};
  const FilteredSource difference{{SbqSourceKind::kDifference, kChannel2, kChannel2}};
  EXPECT_FALSE(IsChannelTrace(WaveTrace::kRef, reference, kReferenceChannel));
  EXPECT_FALSE(IsChannelTrace(WaveTrace::kMath, difference, kChannel2));
  EXPECT_TRUE(NeedsChannel(WaveTrace::kMath, difference, kChannel2));
  EXPECT_FALSE(NeedsChannel(WaveTrace::kCh1, kCh1, kChannel2));
}

TEST_F(ViewModels, AnExportBegunInTheMiddleOfAFrameHasBothChannelsOfThatFrame) {
  const test::TempFolder folder;
  std::future<Status> exported;
  std::function<void()> after_next_trace;
  WaveformModel model(manager_,
                      [&] {
                        if (const auto call = std::exchange(after_next_trace, nullptr)) call();
                      },
                      {});
  model.SetSource(WaveTrace::kCh1, kCh1);
  model.SetSource(WaveTrace::kCh2, kCh2);
  const std::vector<double> ones(100, 1);
  const std::vector<double> twos(100, 2);
  Run(Frame(ones, ones));

  after_next_trace = [&] {
    exported = std::async(std::launch::async,
                          [&] { return AdvNFileConver::ConvertToCsv(model.store(), {.path = folder / "a.csv"}); });
    exported.wait_for(std::chrono::milliseconds(100));  // Its chance to get in between the channels.
  };
  Run(Frame(twos, twos));
  ASSERT_TRUE(exported.get());
  EXPECT_THAT(test::Contents(folder / "a.csv"), testing::EndsWith(",2.000000,2.000000\r\n"));
}

TEST_F(WaveformModelTest, FollowsRateClippingAndRemoval) {
  Run(Frame(Sine(), Sine()));
  header_.sample_rate = 500'000;
  calibration_[0].highest_code = 1;
  Run(Frame(std::vector<double>(10'000, 1.0), Sine()));
  EXPECT_EQ(model_.store().GetTrackXRange("CH2"), (TrackRange{-1e7, 1e7}));
  EXPECT_FALSE(model_.store().HasTrack("CH1"));
  EXPECT_EQ(model_.GetReadouts().measures[WaveTrace::kCh1].maximum, 1);

  model_.SetSource(WaveTrace::kCh2, kCh2);
  model_.SetSource(WaveTrace::kMath, std::nullopt);
  EXPECT_THAT(model_.store().GetTrackNames(), ElementsAre("CH2"));
}

TEST_F(WaveformModelTest, TheSourceGetsTheAxesFittedToItsOwnFrame) {
  EXPECT_EQ(RangeGivenTo(Frame(Sine(), Sine())), (DisplayRange{-1e6, 1e6, {{{-10, 10}, {-10, 10}}}}));
  EXPECT_THAT(model_.TakeAxisChanges(), IsEmpty());

  header_.settings_changed = true;
  const DisplayRange both = RangeGivenTo(Frame(Sine(), Sine()));
  EXPECT_EQ(both.start_ns, -5e6);
  EXPECT_EQ(both.end_ns, 5e6);
  EXPECT_NEAR(both.volts[0].low, -1.4, 1e-9) << "CH1 in the upper part";
  EXPECT_NEAR(both.volts[0].high, 0.6, 1e-9);
  EXPECT_NEAR(both.volts[1].low, -0.6, 1e-9);

  header_.settings_changed = false;
  model_.SetGeometry(Geometry());
  EXPECT_EQ(RangeGivenTo(Frame(Sine(), Sine())), both) << "the plot has not caught up yet";
  model_.TakeAxisChanges();
  model_.SetGeometry(Geometry());
  EXPECT_EQ(RangeGivenTo(Frame(Sine(), Sine())).end_ns, 1e6);

  model_.SetActive(false);
  EXPECT_EQ(RangeGivenTo(Frame(Sine(), Sine())).end_ns, 1e6) << "also while the user works in a spectrum window";
}

TEST_F(WaveformModelTest, FitsTheTimeAxisToTheSignalOrTheFrame) {
  header_.settings_changed = true;
  const DisplayRange odd = RangeGivenTo(Frame(Sine(0.3, 300)));  // ten periods are 3 ms
  EXPECT_EQ(odd.start_ns, -1e6);
  EXPECT_EQ(odd.end_ns, 1e6);

  WaveUpdateMsg flat = Frame(Sine(0));
  flat.trigger.front_percent = 0;
  const DisplayRange range = RangeGivenTo(flat);
  EXPECT_EQ(range.start_ns, 0);
  EXPECT_EQ(range.end_ns, 5e6);
  EXPECT_EQ(range.volts[0], (VoltRange{-25, 25}));
}

TEST_F(WaveformModelTest, TestsEveryFrameOfTheChosenChannel) {
  SbqPassFailInfo& test = model_.pass_fail();
  test.SetSettings({.channel = 2, .output = PassFailOutput::kFail, .stop_when_output = true, .tolerances = {}});
  test.ShowMask(true);
  Run(Frame(Sine(), Sine(2)));
  ASSERT_TRUE(test.BuildMask(*MaskGeometryOf(Geometry(), "CH2"), model_.store()));
  test.Start();
  Run(Frame(Sine(5), Sine(2)));
  Run(Frame(Sine(), Sine(2.1)));
  EXPECT_EQ(stops_, 0);
  Run(Frame(Sine(), Sine(3)));
  EXPECT_EQ(stops_, 1);
  EXPECT_EQ(test.GetCounts(), (PassFailCounts{.total = 3, .pass = 2, .fail = 1}));
}

TEST_F(WaveformModelTest, ShowsAPausedFrameThroughANewFilterAtOnceWithoutTestingItAgain) {
  SbqPassFailInfo& test = model_.pass_fail();
  test.SetSettings({.channel = 1, .output = PassFailOutput::kFail, .stop_when_output = true, .tolerances = {}});
  test.ShowMask(true);
  Run(Frame(Sine(), Sine()));
  ASSERT_TRUE(test.BuildMask(*MaskGeometryOf(Geometry(), "CH1"), model_.store()));
  test.Start();
  Run(Notice(ChannelStatus::kSingleDone, kChannel1));

  auto halved = std::make_shared<CWindowFirFilter>();
  halved->Draft() = {.window = WindowType::kRectangle, .sample_rate = 1000, .edge1_hz = 400, .length = 1};
  ASSERT_TRUE(halved->Design());
  model_.SetSource(WaveTrace::kCh1, FilteredSource{kCh1.source, halved});
  manager_.Flush();
  const WaveformReadouts readouts = model_.GetReadouts();
  EXPECT_EQ(readouts.run_state, ChannelStatus::kSingleDone);
  EXPECT_EQ(readouts.measures[WaveTrace::kCh1].status, ChannelStatus::kNextFrame);
  EXPECT_NEAR(readouts.measures[WaveTrace::kCh1].maximum, 0.3 * halved->GetImpulseResponse().at(0), 1e-6);
  EXPECT_THAT(model_.store().GetTrackNames(), ElementsAre("CH1", "CH2", "Math"));
  EXPECT_EQ(test.GetCounts(), PassFailCounts{});
}

TEST_F(ViewModels, ASpectrumIsFittedOnceAndGoesWithItsHistory) {
  SpectrumModel model(manager_, ignore_);
  model.SetRequest(FftTrace::kFft2, FftRequest{.spectrum = {.input = kCh1, .length = 8192}});
  Run(Frame(Sine(1, 64)));
  EXPECT_EQ(model.store().GetTrackLength("FFT2"), 4096u);
  EXPECT_EQ(model.store().GetTrackXRange("FFT2"), (TrackRange{0, 500'000}));
  EXPECT_NEAR(model.GetHarmonics()[FftTrace::kFft2].frequencies_hz[0], 15'625, 1);
  const auto changes = model.TakeAxisChanges();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_NEAR(std::get<ValueAxisFit>(changes[0]).range.high, 0.7071, 1e-3);
  EXPECT_EQ(std::get<TimeAxisFit>(changes[1]).range, (AxisRange{0, 500'000}));

  Run(Frame(Sine(2, 64)));
  EXPECT_THAT(model.TakeAxisChanges(), IsEmpty());
  model.ResetHistory(FftTrace::kFft2);
  EXPECT_FALSE(model.store().HasTrack("FFT2"));
  EXPECT_EQ(model.GetHarmonics()[FftTrace::kFft2], ViewHarmonicInfo{});
}

TEST_F(ViewModels, ASpectrumShownIsAlwaysOneWholeFrameAndAfterEachFrameThatFrame) {
  const FftRequest request{.spectrum = {.input = kCh1, .length = 1024}};
  std::vector<WaveUpdateMsg> frames;
  for (int i = 1; i <= 12; ++i) frames.push_back(Frame(Sine(0.1 * i, 64, 1024)));
  // Each frame's bins, as a consumer that copies them gets them from a pipeline of its own.
  std::vector<std::vector<double>> spectra;
  {
    SbqCalCenterMng copied;
    const FftSubscription copying = copied.AddFftConsumer(request, [&](ResultCode code, const PinyuInfoEx& result) {
      if (code == ResultCode::kResult)
        spectra.emplace_back(result.GetMagnitudes().begin(), result.GetMagnitudes().end());
    });
    for (WaveUpdateMsg frame : frames) copied.PostFrame(frame);
    copied.Flush();
  }
  ASSERT_EQ(spectra.size(), frames.size());
  const auto shown = [](const SpectrumModel& model) {
    std::vector<double> values(model.store().GetTrackLength("FFT1"));
    model.store().ReadTrackBlock("FFT1", values, 0);
    return values;
  };

  SpectrumModel view(manager_, ignore_);
  view.SetRequest(FftTrace::kFft1, request);
  // Another thread reads as a plot does, while the frames are written.
  std::atomic<int> reads = 0;
  std::atomic<int> mixed = 0;
  std::jthread reader([&](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      const std::vector<double> values = shown(view);
      if (!values.empty() && std::ranges::find(spectra, values) == spectra.end()) ++mixed;
      ++reads;
    }
  });
  // A second view of the same spectrum joins, and leaves.
  std::optional<SpectrumModel> second;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const int before = reads;
    Run(frames[i]);
    EXPECT_EQ(shown(view), spectra[i]) << "frame " << i;
    if (second) {
      EXPECT_EQ(shown(*second), spectra[i]) << "frame " << i;
    }
    if (i == 4) {
      second.emplace(manager_, ignore_);
      second->SetRequest(FftTrace::kFft1, request);
      manager_.Flush();
      EXPECT_EQ(shown(*second), spectra[i]) << "at once";
    }
    if (i == 8) second.reset();
    ASSERT_TRUE(test::WaitFor([&] { return reads > before; }));
  }
  reader.request_stop();
  reader.join();
  EXPECT_EQ(mixed, 0);
}

TEST_F(ViewModels, AnEditionChoosesHowASpectrumIsFitted) {
  std::vector<std::pair<ChannelStatus, bool>> asked;
  SpectrumHooks hooks{.fit_value_axis =
                          [](SharedAxes& axes, std::string_view trace, std::span<const double> /*values*/) {
                            axes.Change(ValueAxisFit{std::string(trace), {0, 1}});
                          },
                      .fit_frequency_axis =
                          [&asked](SharedAxes& axes, const SbqCalMsg& record, bool pending) {
                            asked.emplace_back(record.status, pending);
                            // Keeps the width of half the rate at every frame, as after a start.
                            axes.Change(TimeAxisFit{{0, record.header.sample_rate / 2.0}});
                            return record.status == ChannelStatus::kFirstFrame;
                          }};
  SpectrumModel model(manager_, ignore_, hooks);
  model.SetRequest(FftTrace::kFft1, FftRequest{.spectrum = {.input = kCh1, .length = 1024}});
  Run(Frame(Sine(1, 64)));
  Run(AsFirst(Frame(Sine(1, 64))));
  Run(Frame(Sine(1, 64)));
  using enum ChannelStatus;
  EXPECT_THAT(asked,
              ElementsAre(std::pair(kNextFrame, true), std::pair(kFirstFrame, true), std::pair(kNextFrame, false)));
  const auto changes = model.TakeAxisChanges();
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(std::get<ValueAxisFit>(changes[0]).range, (AxisRange{0, 1})) << "once, for the first spectrum";
  EXPECT_EQ(std::get<TimeAxisFit>(changes[3]).range, (AxisRange{0, 500'000}));
}

TEST_F(ViewModels, ACorrelationPeaksAtTheTrueLag) {
  CorrelationModel model(manager_, ignore_);
  model.SetRequest({kCh1, kCh2, 8192});
  std::vector<double> early(10'000), late(10'000);
  early[100] = late[130] = 1;
  Run(Frame(early, late));

  EXPECT_EQ(std::get<TimeAxisFit>(model.TakeAxisChanges().at(0)).range, (AxisRange{-4'096'000, 4'096'000}));
  std::vector<double> values(8192);
  ASSERT_EQ(model.store().ReadTrackBlock("Cor", values, 0), values.size());
  const auto peak = static_cast<double>(std::ranges::max_element(values) - values.begin());
  EXPECT_EQ(model.store().GetTrackXRange("Cor")->start + peak * 1000, 30'000);

  model.SetRequest({kCh1, kCh1, 8192});
  Run(Frame(early, late));
  EXPECT_THAT(model.TakeAxisChanges(), IsEmpty());
  model.SetRequest({kCh1, kCh2, 1024});
  Run(Frame(early, late));
  EXPECT_EQ(model.TakeAxisChanges().size(), 1u);
  Run(Notice(ChannelStatus::kStopped, kChannel2));
  EXPECT_FALSE(model.store().HasTrack("Cor"));
}

TEST_F(ViewModels, AFigureKeepsToThePairLimit) {
  LissajousModel model(manager_, ignore_);
  Run(Frame(Sine(1, 1000), Sine(1, 500)));
  EXPECT_EQ(model.store().GetTrackLength("Lisr"), 10'000u);
  EXPECT_NEAR(model.GetFrequencies().x_hz, 1000, 1);
  EXPECT_NEAR(model.GetFrequencies().y_hz, 2000, 1);

  for (const std::size_t limit : {1000, 0, 0, 7}) {
    model.SetPairLimit(limit);
    Run(Frame(Sine(), Sine()));
    EXPECT_EQ(model.store().GetTrackLength("Lisr"), limit);
    EXPECT_EQ(model.store().GetTrackNames().size(), 1u);
  }
  Run(Notice(ChannelStatus::kStopped, kChannel2));
  EXPECT_THAT(model.store().GetTrackNames(), IsEmpty());
}

}  // namespace
}  // namespace korvane
