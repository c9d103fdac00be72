#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "device/sources/demo/demo_signals.h"
#include "wave/source_wave.h"

namespace korvane {

/// A two-channel oscilloscope without a board: while a channel runs, its thread makes a frame after every period.
///
/// Any thread may call it; `channel` is 1 or 2. The frame callback runs under no lock.
class CSbqYanshiWave : public SourceWave {
 public:
  explicit CSbqYanshiWave(WaveUpdateCallback callback);
  /// Stops the channels, so the callback must still be good for their notice.
  ~CSbqYanshiWave() override;

  void StartChannel(int channel);
  /// The notice travels with the other channel's next frame. If there is none, it is sent now and awaited for up to
  /// three seconds; no frame follows it.
  void StopChannel(int channel);
  bool IsRunning(int channel) const;
  bool IsRunning() const { return IsRunning(kChannel1) || IsRunning(kChannel2); }

  CBasicCreatWave& waves(int channel) { return signals_[IndexOf(channel)]; }

  // These take effect with the next frame.
  void SetSampleRate(std::uint32_t hz);
  void SetSamplesPerFrame(std::size_t count);
  void SetPeriod(std::chrono::milliseconds period);
  std::uint32_t sample_rate() const;
  std::size_t samples_per_frame() const;
  std::chrono::milliseconds period() const;

 private:
  struct ChannelState {
    bool running = false;
    bool just_started = false;
    bool just_stopped = false;
  };

  /// All that a frame is made from, taken in one step.
  struct State {
    std::array<ChannelState, 2> channels{};
    std::uint32_t frame_number = 1;
    std::uint32_t sample_rate = 48000;
    std::size_t samples_per_frame = 10000;

    bool running() const { return channels[0].running || channels[1].running; }
    bool stop_pending() const { return channels[0].just_stopped || channels[1].just_stopped; }
  };

  void Run(const std::stop_token& stop);
  std::optional<State> AwaitNextFrame(const std::stop_token& stop);
  void Deliver(const State& state);
  void Synthesise(const State& state, WaveUpdateMsg& frame);

  const WaveUpdateCallback callback_;
  std::array<CBasicCreatWave, 2> signals_;
  std::vector<std::int32_t> channel_samples_;
  std::vector<std::int32_t> frame_samples_;

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  State state_;
  std::chrono::milliseconds period_{500};
  bool delivering_ = false;
  std::jthread thread_;
};

}  // namespace korvane
