#pragma once

#include <gmock/gmock.h>

#include <deque>
#include <vector>

#include "dsp/pipeline/calculation_manager.h"
#include "tests/support/signals.h"
#include "wave/source_wave.h"

namespace korvane::test {

inline const FilteredSource kCh1{SourceKey::Device(1)};
inline const FilteredSource kCh2{SourceKey::Device(2)};

/// What a waveform consumer was given.
struct Waveform {
  ResultCode code;
  SbqCalMsg record;
  SbqDatasStruct shown;
  std::uint64_t sample_rate;
  double max_frequency;
};

class Pipeline : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kRate = 1'024'000;

  /// A measured frame of one or two channels of doubles, or of their codes in `format`, with `header_` and
  /// `calibration_`.
  WaveUpdateMsg Frame(const std::vector<double>& first, const std::vector<double>& second = {},
                      SampleFormat format = SampleFormat::kDouble) {
    const std::vector<double> samples = second.empty() ? first : Interleaved(first, second);
    const std::vector<std::byte> codes = Encoded(format, samples);
    WaveUpdateMsg frame(header_, format, std::span(codes));
    frame.channel_count = second.empty() ? 1 : 2;
    for (int id = 1; id <= frame.channel_count; ++id) {
      frame.AddChannel(ChannelStatus::kNextFrame, id).SetCalibration(calibration_[id - 1]);
    }
    const MeasureSettings settings;
    source_.MeasureFrame(frame, format == SampleFormat::kDouble ? settings.ForVolts() : settings.ForCodes());
    return WaveUpdateMsg(frame);
  }

  static WaveUpdateMsg Notice(ChannelStatus status, int channel) {
    WaveUpdateMsg notice;
    notice.AddChannel(status, channel);
    return notice;
  }

  /// Returns when the frame is through the whole pipeline.
  void Run(WaveUpdateMsg frame) {
    manager_.PostFrame(frame);
    manager_.Flush();
  }

  /// Every call of a consumer that stays to the end of the test.
  const std::deque<Waveform>& Watch(const FilteredSource& source) {
    auto& calls = watched_.emplace_back();
    handles_.push_back(manager_.AddFilterConsumer(source, [&calls](ResultCode code, const BoxingFilterInfo& result) {
      calls.push_back({code, result.record(), result.shown(), result.GetSampleRate(), result.GetMaxChannelFrequency()});
    }));
    return calls;
  }

  FrameHeader header_{.sample_rate = kRate};
  std::array<ChannelCalibration, 2> calibration_{};
  SourceWave source_;
  SbqCalCenterMng manager_;
  std::deque<std::deque<Waveform>> watched_;
  std::vector<Subscription> handles_;
};

}  // namespace korvane::test
