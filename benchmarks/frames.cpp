#include <fmt/format.h>

#include <vector>

#include "benchmarks/paired.h"
#include "dsp/pipeline/calculation_manager.h"
#include "tests/support/signals.h"
#include "wave/source_wave.h"

namespace korvane::benchmarks {
namespace {

using test::Signal;

constexpr std::size_t kPairs = 524288;
constexpr SampleFormat kFormat = SampleFormat::kUint8;

constexpr double kFrameRoadTarget = 0.3;

Yardstick CableTime() {
  const double bytes = static_cast<double>(kPairs * 2 * BytesPerSample(kFormat));
  return {fmt::format("cable, {:.0f} KiB at {:.0f} MB/s", bytes / 1024, kUsb2MegabytesPerSecond),
          {},
          bytes / kUsb2MegabytesPerSecond / 1e3};
}

// The plateaus of the first hundred periods are searched sample by sample, so a slow signal costs more than a fast one.
constexpr double kUsualPeriod = 1000;
constexpr double kSlowPeriod = 50'000;

/// The largest frame of a board: a noisy sine and a noisy square.
class LargestFrame {
 public:
  explicit LargestFrame(double period)
      : bytes_(test::Encoded(
            kFormat, test::Interleaved(Signal{Signal::Shape::kSine, period, 100, 128, 0, 0.5, 3}.Samples(kPairs),
                                       Signal{Signal::Shape::kPulse, period, 80, 128, 0, 0.5, 3}.Samples(kPairs)))),
        frame_({.sample_rate = 100'000'000, .channel_count = 2}, kFormat, std::span(bytes_)) {
    for (const int id : {kChannel1, kChannel2}) frame_.AddScaledChannel(ChannelStatus::kNextFrame, id, 0.01, -1.28);
  }

  WaveUpdateMsg& Measured() {
    source_.MeasureFrame(frame_, MeasureSettings{}.ForCodes());
    return frame_;
  }

 private:
  std::vector<std::byte> bytes_;
  WaveUpdateMsg frame_;
  SourceWave source_;
};

Body MeasureFrame(double period) {
  return [period](benchmark::State& state) {
    LargestFrame frame(period);
    frame.Measured();
    for (auto _ : state) frame.Measured();
  };
}

void FrameRoad(benchmark::State& state) {
  LargestFrame frame(kUsualPeriod);
  SbqCalCenterMng manager;
  const auto ignore = [](ResultCode, const auto&) {};
  std::vector<Subscription> waveforms;
  std::vector<FftSubscription> spectra;
  for (const int id : {kChannel1, kChannel2}) {
    const FilteredSource channel{SourceKey::Device(id)};
    waveforms.push_back(manager.AddFilterConsumer(channel, ignore));
    spectra.push_back(manager.AddFftConsumer({{.input = channel, .amplitude_unit = AmplitudeUnit::kDbVrms}}, ignore));
  }
  const auto travel = [&] {
    manager.PostFrame(frame.Measured());
    manager.Flush();
  };
  travel();
  for (auto _ : state) travel();
}

const bool kFrames = Pair("measure_frame", kFrameRoadTarget, MeasureFrame(kUsualPeriod), CableTime()) &&
                     Pair("measure_slow_frame", kFrameRoadTarget, MeasureFrame(kSlowPeriod), CableTime()) &&
                     Pair("frame_road", kFrameRoadTarget, FrameRoad, CableTime());

}  // namespace
}  // namespace korvane::benchmarks
