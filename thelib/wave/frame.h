#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "wave/channel_info.h"
#include "wave/frame_storage.h"
#include "wave/measure/statistics.h"
#include "wave/sample_format.h"
#include "wave/trigger.h"

namespace korvane {

/// Where a frame comes from.
enum class SourceKind : std::int32_t { kBoard = 2, kSerial = 4, kDemo = 8, kReplay = 16, kHistory = 32 };

/// The reading of a board's hardware frequency counter.
struct FreqCounterInfo {
  bool present = false;
  bool valid = false;
  int channel = kChannel1;
  double frequency_hz = 0;

  bool operator==(const FreqCounterInfo&) const = default;
};

struct VoltRange {
  double low = 0;
  double high = 0;

  bool operator==(const VoltRange&) const = default;
};

/// What the active waveform window shows. A board chooses its rate and gain from it. All zero: nobody answered.
struct DisplayRange {
  double start_ns = 0;
  double end_ns = 0;
  std::array<VoltRange, 2> volts{};  ///< Of channel 1 and channel 2.

  bool operator==(const DisplayRange&) const = default;
};

/// How extremes found in a channel's codes become volts. A format of kNone: they are volts already.
struct CodeScale {
  SampleFormat format = SampleFormat::kNone;  ///< Of the codes.
  ChannelCalibration calibration{};

  /// The volts between which the samples of extremes in these codes lie, exactly the extremes of the samples' volts:
  /// by the same sum as in the conversion, which never reverses the order of two codes.
  MinMax ToVolts(MinMax extremes) const {
    if (format == SampleFormat::kNone) return extremes;
    const double low = calibration.ToVolts(extremes.minimum);
    const double high = calibration.ToVolts(extremes.maximum);
    return calibration.volts_per_code() < 0 ? MinMax{high, low} : MinMax{low, high};
  }

  bool operator==(const CodeScale&) const = default;
};

/// All of a frame but its samples and channels; cheap to keep after the source has its buffer back.
struct FrameHeader {
  SourceKind source_kind = SourceKind::kBoard;
  std::uint32_t frame_number = 0;                      ///< Within the capture, from 1.
  std::uint32_t sample_rate = 0;                       ///< Samples per second of each channel.
  std::uint32_t interpolation_frequency = 10'000'000;  ///< Signals from this frequency (Hz) on are interpolated.
  std::uint32_t bytes_per_channel = 0;  ///< As the source reports it: boards count samples here, the others bytes.
  std::uint16_t channel_count = 0;      ///< Channels in the samples: 1, or 2 interleaved.
  std::uint16_t bits_per_sample = 0;
  bool settings_changed = false;
  bool roll_mode = false;    ///< The frame continues the one before.
  std::string name{};        ///< Path of the replayed file; empty for a live frame.
  bool binary_file = false;  ///< Replayed from an .osc or .wav file.
  TriggerParaInfo trigger{};
  FreqCounterInfo frequency_counter{};
};

/// One captured frame, or a notice without samples. It only points at its source's samples; a copy owns its own.
struct WaveUpdateMsg : FrameHeader {
  WaveUpdateMsg() = default;
  explicit WaveUpdateMsg(SourceKind kind) { source_kind = kind; }
  WaveUpdateMsg(const FrameHeader& header, SampleFormat sample_format, SampleBlock block)
      : FrameHeader(header), format(sample_format), samples(std::move(block)) {}

  /// A board's frame for notices only.
  static WaveUpdateMsg BoardNotice(bool roll_mode);

  // The returned record stays valid until the next one is added.
  WaveChannelInfo& AddChannel(ChannelStatus status, int id) { return channels.push_back({id, status}); }
  WaveChannelInfo& AddScaledChannel(ChannelStatus status, int id, double gain, double offset) {
    return channels.push_back({id, status, {.gain = gain, .offset = offset}});
  }
  WaveChannelInfo& AddChannelCopy(const WaveChannelInfo& channel) { return channels.push_back(channel); }
  void ClearChannels() { channels.clear(); }

  /// The first record with that id, or null.
  const WaveChannelInfo* FindChannel(int id) const;

  /// Samples per channel; 0 for a notice, an unknown format or a channel count other than 1 and 2.
  std::size_t sample_count() const;

  /// Makes the frame own room for `count` samples per channel, by its channel count and bits per sample, and
  /// returns that room for a reader to fill. The leading samples are kept.
  std::span<std::byte> SetSampleCount(std::size_t count);

  /// Fills `volts` from sample `start` of a channel on, as far as the frame reaches, and returns how many were written:
  /// none if the frame has no such channel. Inversion is not applied.
  std::size_t GetChannelVolts(int id, std::span<double> volts, std::size_t start = 0) const;
  /// The same, truncated toward zero. What does not fit becomes the most negative integer.
  std::size_t GetChannelVolts(int id, std::span<std::int32_t> volts, std::size_t start = 0) const;
  /// Adds the volts of the first `count` samples of channels 1 and 2 at most, as GetChannelVolts gives them and each
  /// times its `sign` (1, or -1 for an inverted channel), to `channel1` and `channel2`, side by side as
  /// SeriesSquares::AddBoth adds them, straight from the codes. Returns how many of each it added: an even number,
  /// and none for a frame without both channels in a format of whole numbers, for sums that took an odd count
  /// before, or on a processor without AVX2.
  std::size_t AddPairSquares(SeriesSquares& channel1, double sign1, SeriesSquares& channel2, double sign2,
                             std::size_t count) const;
  /// The extremes of what GetChannelVolts gives, for each run of `group` samples from sample `start` on (the last
  /// may be shorter), without converting every sample. Returns how many runs were written: none if the frame has no
  /// such channel.
  std::size_t GetChannelExtremes(int id, std::size_t group, std::span<MinMax> extremes, std::size_t start = 0) const;
  /// GetChannelExtremes of both channels of a two-channel frame, in one pass over the samples.
  std::size_t GetPairExtremes(std::size_t group, std::span<MinMax> channel1, std::span<MinMax> channel2,
                              std::size_t start = 0) const;
  /// What the two above give before they convert to volts: in the codes of the channel where its format allows, as
  /// CodeScaleOf says, so that a summary can keep them at the size of a sample.
  std::size_t GetChannelCodeExtremes(int id, std::size_t group, std::span<MinMax> extremes,
                                     std::size_t start = 0) const;
  std::size_t GetPairCodeExtremes(std::size_t group, std::span<MinMax> channel1, std::span<MinMax> channel2,
                                  std::size_t start = 0) const;
  /// How the extremes of GetChannelCodeExtremes become volts: those of a format that is searched as codes are codes.
  CodeScale CodeScaleOf(int id) const;

  /// Fills `values` with all channels, interleaved as in the frame, in volts divided by the common peak of this call.
  /// Returns the number of samples per channel.
  std::size_t GetNormalizedFloat(std::span<float> values, std::size_t start = 0) const;

  SampleFormat format = SampleFormat::kNone;
  SampleBlock samples;
  ChannelList channels;
  DisplayRange display_range;  ///< Written by the owner while it has the frame, read back by the source.
};

/// Converts samples of one channel from sample `first` on without scaling them. Returns how many there were.
std::size_t SamplesToDoubles(SampleFormat format, std::span<const std::byte> samples, std::size_t first,
                             std::span<double> destination);

/// A source's frame sink, called on the source's thread. The frame is the source's again when it returns.
/// True means go on.
using WaveUpdateCallback = std::function<bool(WaveUpdateMsg&)>;

}  // namespace korvane
