#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/sources/stream/chunked_stream_source.h"
#include "wave/frame.h"

namespace korvane::recorder {

/// The two families of recorders: the Ombe205 boards stream the channels that they are told to and have a range table
/// of their own; every other board streams all its channels and takes only the gain of each.
enum class JlyFamily { kOmbe205, kKelv };

/// What the user sets for one channel. Ranges are in millivolts at the probe's tip.
struct JlyChannel {
  int probe = 1;
  bool ac_coupled = false;
  int range_min_mv = 0;
  int range_max_mv = 0;
  double bias_volts = 0;
  double zoom = 1;
  bool enabled = false;  ///< Of a Kelv board; an Ombe205 takes the channel count.
};

/// Receives a recording on the stream's thread, in order.
class JlyWaveListener {
 public:
  /// `frame` holds the samples of one chunk at the requested rate and is valid during the call only. `end_position`
  /// counts the samples per channel of the recording up to the end of this frame.
  virtual void OnWaveUpdate(WaveUpdateMsg& frame, std::uint64_t end_position) = 0;
  /// Once per recording that started, after its last frame.
  virtual void OnRecordEnd(StreamEnd end, std::uint64_t samples) = 0;

 protected:
  ~JlyWaveListener() = default;
};

/// The recorder part of one board: its settings, and one long stream at a time of the requested length, reduced to
/// the requested rate and calibrated. Settings are for the caller's thread; a start takes a copy of them, so that a
/// change during a recording acts on the next.
class BasicJlyUsbWave final : private ChunkConsumer {
 public:
  /// Chunks never hold more than this many samples of each channel.
  static constexpr std::uint64_t kLongestChunk = 0x800000;
  static constexpr std::uint64_t kDefaultLength = 0x100000;

  /// The board must have a recorder section. `listener` outlives the source.
  BasicJlyUsbWave(const std::shared_ptr<BasicUsbDev>& device, JlyWaveListener& listener);
  ~BasicJlyUsbWave();

  JlyFamily family() const { return family_; }
  const recorddes& section() const { return section_; }
  std::string GetDevDisplayName() const { return stream_.GetDevDisplayName(); }
  const BasicDev& info() const { return stream_.info(); }

  /// r0/32, r0/16, r0/8, r0/4, r0/2, then the board's own rates; the divided ones keep every k-th sample of r0.
  const std::vector<std::uint32_t>& GetRateTable() const { return rates_; }
  std::uint32_t GetRequestedRate() const { return requested_rate_; }
  std::uint32_t GetEffectiveRate() const { return effective_rate_; }
  /// The board samples at the requested rate, or at its lowest one, of which it keeps every k-th sample.
  void SendSampleRate(std::uint32_t hz);
  /// Samples per channel of a chunk for a recording of `samples`.
  std::uint64_t ClampSampleLength(std::uint64_t samples) const;

  /// 1 or 2 on an Ombe205; on a Kelv the channels enabled.
  int GetChannelCount() const;
  void SetChannelCount(int count);
  bool IsChannelEnabled(int channel) const;
  void EnableChannel(int channel, bool on);
  JlyChannel& channel(int id) { return channels_[id == kChannel2 ? 1 : 0]; }
  const JlyChannel& channel(int id) const { return channels_[id == kChannel2 ? 1 : 0]; }
  std::uint64_t sample_length() const { return sample_length_; }
  void SetSampleLength(std::uint64_t samples) { sample_length_ = samples; }

  /// The gain step (the value of code 6) and the range step (code 4) for a channel's range.
  std::size_t ChooseGainIndex(int id, const JlyChannel& settings) const;
  std::size_t ChooseOffsetIndex(int id, const JlyChannel& settings, std::size_t gain) const;
  /// Volts per code and at code 0 for those steps.
  ChannelCalibration Calibrate(int id, const JlyChannel& settings, std::size_t gain, std::size_t range) const;

  /// Starts a recording of `sample_length` samples per channel, at once or once the board is ready. A recording that
  /// still ends is reported to the listener first. False when no channel is on or the board cannot be opened.
  [[nodiscard]] bool Start();
  /// The chunks already received still reach the listener, then the end.
  void Stop() { stream_.Stop(); }
  bool IsRunning() const { return stream_.IsRunning(); }

 private:
  /// What a start fixed for its recording.
  struct Run {
    int channel_count = 1;     ///< In a frame.
    int stream_lanes = 1;      ///< Bytes per instant in the stream.
    int first_lane = 0;        ///< Where a single channel lies in the stream.
    std::array<int, 2> ids{};  ///< Of the frame's channels.
    std::array<ChannelCalibration, 2> calibrations{};
    std::uint32_t rate = 0;
    std::uint64_t keep_every = 1;
    std::uint64_t skip = 0;  ///< Samples still to drop before the next that is kept.
    std::uint64_t kept = 0;
    std::uint32_t frames = 0;
  };

  void OnChunk(const StreamChunk& chunk) override;
  void OnStreamEnd(StreamEnd end, std::uint64_t received_bytes) override;
  StreamPlan Plan(Run& run);

  JlyWaveListener& listener_;
  const JlyFamily family_;
  const recorddes section_;
  std::vector<std::uint32_t> rates_;
  std::uint32_t requested_rate_ = 0;
  std::uint32_t effective_rate_ = 0;
  int channel_count_ = 1;
  std::array<JlyChannel, 2> channels_{};
  std::uint64_t sample_length_ = kDefaultLength;

  std::mutex runs_mutex_;
  std::deque<Run> runs_;  ///< The first is the one that the stream delivers.

  ChunkedStreamSource stream_;  // Last: it ends its consumer thread first.
};

/// Whether a board has a recorder that the program can drive.
bool HasRecorder(const BasicDev& board);

}  // namespace korvane::recorder
