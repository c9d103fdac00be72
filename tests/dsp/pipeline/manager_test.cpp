#include <future>

#include "tests/dsp/pipeline/pipeline_fixture.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using ::testing::ElementsAre;
using enum ResultCode;

DisplayInfoCallback Showing(double end_ns, bool active) {
  return [=](DisplayRange& range) {
    range = {.end_ns = end_ns};
    return active;
  };
}

TEST_F(Pipeline, ReleasesLiveAndReplayedFramesBeforeTheConsumersRun) {
  for (const bool replayed : {false, true}) {
    std::promise<void> released;
    const Subscription view = manager_.RegisterView(Showing(500, true));
    const Subscription consumer =
        manager_.AddFilterConsumer(kCh1, [&](ResultCode code, const BoxingFilterInfo& result) {
          if (code != kResult) return;
          EXPECT_EQ(released.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
          EXPECT_THAT(result.GetData(), ElementsAre(1, 2, 3));
        });
    header_.name = replayed ? "kept.osc" : "";
    header_.settings_changed = replayed;
    auto frame = std::make_unique<WaveUpdateMsg>(Frame({1, 2, 3}));
    manager_.PostFrame(*frame);
    EXPECT_EQ(frame->display_range.end_ns, replayed ? 0 : 500);
    // The source's bytes are its own again: what it writes there now is no longer this frame.
    std::ranges::fill(frame->samples.Resize(frame->samples.size()), std::byte{0});
    frame.reset();
    released.set_value();
  }
}

TEST_F(Pipeline, AsksForTheRangeAfterTheConsumersWhenSettingsChanged) {
  double fitted_ns = 1;
  const Subscription view = manager_.RegisterView([&](DisplayRange& range) { return Showing(fitted_ns, true)(range); });
  const Subscription consumer = manager_.AddFilterConsumer(kCh1, [&](auto, const auto&) { fitted_ns = 2; });
  header_.settings_changed = true;
  WaveUpdateMsg frame = Frame({1, 2, 3});
  manager_.PostFrame(frame);
  EXPECT_EQ(frame.display_range.end_ns, 2);
}

TEST_F(Pipeline, TakesTheRangeOfTheActiveWindowOrElseOfTheLast) {
  const auto span_ns = [&] {
    WaveUpdateMsg frame = Frame({1});
    manager_.PostFrame(frame);
    return frame.display_range.end_ns;
  };
  const Subscription first = manager_.RegisterView(Showing(1, false));
  Subscription active = manager_.RegisterView(Showing(2, true));
  const Subscription last = manager_.RegisterView(Showing(3, false));
  EXPECT_EQ(span_ns(), 2);
  active.Reset();
  EXPECT_EQ(span_ns(), 3);
}

TEST_F(Pipeline, TellsARemovedConsumerOnceAndLeavesTheOthers) {
  std::vector<ResultCode> codes;
  Subscription consumer =
      manager_.AddFilterConsumer(kCh1, [&](ResultCode code, const auto&) { codes.push_back(code); });
  const auto& other = Watch(kCh1);
  WaveUpdateMsg frame = Frame({1, 2});
  manager_.PostFrame(frame);
  consumer.Reset();
  EXPECT_THAT(codes, ElementsAre(kResult, kRemoved));
  Run(frame);
  EXPECT_EQ(codes.size(), 2U);
  EXPECT_EQ(other.size(), 2U);
}

TEST_F(Pipeline, LetsACallbackEndSubscriptions) {
  int calls = 0;
  std::array<Subscription, 2> consumers;
  for (Subscription& consumer : consumers) {
    consumer = manager_.AddFilterConsumer(kCh1, [&](auto, const auto&) {
      consumers = {};
      ++calls;
    });
  }
  Run(Frame({1}));
  Run(Frame({1}));
  EXPECT_EQ(calls, 1);
}

TEST_F(Pipeline, RunsANoticeOnceAfterAllTheResultsOfAFrameOrARequest) {
  std::vector<std::string> calls;
  const std::function<void()> notice = [&] { calls.emplace_back("notice"); };
  const auto asking = [&](const std::string& name) {
    return [&, name](ResultCode code, const auto& /*result*/) {
      calls.push_back(name + (code == kRemoved ? " removed" : ""));
      manager_.NoticeAfterResults(notice);
    };
  };
  const Subscription waveform = manager_.AddFilterConsumer(kCh1, asking("waveform"));
  FftSubscription spectrum = manager_.AddFftConsumer({{.input = kCh1, .length = 8}}, asking("spectrum"));
  Run(Frame({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_THAT(calls, ElementsAre("waveform", "spectrum", "notice"));
  calls.clear();
  const Subscription late = manager_.AddFilterConsumer(kCh1, asking("latecomer"));
  manager_.Flush();
  EXPECT_THAT(calls, ElementsAre("latecomer", "notice")) << "a consumer's first results, between frames";
  calls.clear();
  spectrum.Reset();
  EXPECT_THAT(calls, ElementsAre("spectrum removed", "notice")) << "before the removal returns";
  calls.clear();
  manager_.NoticeAfterResults(notice);
  EXPECT_THAT(calls, ElementsAre("notice")) << "at once on another thread";
}

TEST_F(Pipeline, CallsNobodyWhenDestroyedAndIsOutlivedByHandles) {
  auto manager = std::make_unique<SbqCalCenterMng>();
  FftSubscription consumer = manager->AddFftConsumer({{.length = 8}}, [](auto, const auto&) { ADD_FAILURE(); });
  manager->Flush();
  manager.reset();
  consumer.Reset();
}

TEST_F(Pipeline, PairsTheChannelsForLissajous) {
  std::vector<std::vector<double>> calls;
  const Subscription consumer = manager_.AddLisaruConsumer([&](const SbqCalMsg* x, const SbqCalMsg* y) {
    calls.push_back(x && y ? Interleaved(x->data.samples, y->data.samples) : std::vector<double>{});
  });
  Run(Frame({1, 2}, {3, 4}));
  std::vector<double> latecomer;
  const Subscription late = manager_.AddLisaruConsumer([&](const SbqCalMsg* x, const SbqCalMsg* y) {
    if (x && y) latecomer = Interleaved(x->data.samples, y->data.samples);
  });
  manager_.Flush();
  EXPECT_THAT(latecomer, ElementsAre(1, 3, 2, 4)) << "at once, without another frame";
  Run(Frame({5, 6}));
  Run(Notice(ChannelStatus::kWaitingForTrigger, 1));
  WaveUpdateMsg second_stopped = Frame({5, 6});
  second_stopped.AddChannel(ChannelStatus::kStopped, 2);
  Run(second_stopped);
  EXPECT_THAT(calls, ElementsAre(ElementsAre(1, 3, 2, 4), ElementsAre()));
}

TEST_F(Pipeline, ServesTwoSourcesWhileConsumersComeAndGo) {
  std::atomic<int> frames = 0;
  const Subscription steady = manager_.AddFilterConsumer(kCh1, [&](ResultCode code, const BoxingFilterInfo& result) {
    if (code != kResult) return;
    EXPECT_EQ(result.GetLength(), result.record().header.name.empty() ? 300U : 500U);
    ++frames;
  });
  const auto post = [this](const std::stop_token& stop, WaveUpdateMsg frame) {
    while (!stop.stop_requested()) manager_.PostFrame(frame);
  };
  const std::jthread live(post, Frame(Signal{}.Samples(300), Signal{}.Samples(300)));
  header_.name = "kept.osc";
  const std::jthread replay(post, Frame(Signal{}.Samples(500), Signal{}.Samples(500)));

  const auto churn = [&] {
    for (int round = 0; round < 40; ++round) {
      auto calls = std::make_unique<int>();
      const auto count = [calls = calls.get()](auto&&...) { return ++*calls > 0; };
      {
        const FilteredSource math{{SbqSourceKind::kSum, 1, 2}};
        const Subscription handles[] = {manager_.AddFilterConsumer(math, count), manager_.AddLisaruConsumer(count),
                                        manager_.AddCorrelationConsumer({math, kCh2, 64}, count),
                                        manager_.RegisterView(count)};
        const auto spectrum = manager_.AddFftConsumer({{.input = math, .length = 64}, SpectrumStyle::kAverage}, count);
        manager_.SetSmoothing(1, round % 2 == 0);
        manager_.ResetFftHistory(spectrum);
      }
      EXPECT_GE(*calls, 4);
    }
  };
  std::jthread other_window(churn);
  churn();
  EXPECT_TRUE(WaitFor([&] { return frames > 20; }));
}

}  // namespace
}  // namespace korvane::test
