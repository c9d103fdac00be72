#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "device/sources/board_source.h"
#include "device/sources/scope/block_layouts.h"
#include "device/sources/scope/front_end.h"
#include "device/sources/scope/rate_choice.h"
#include "wave/source_wave.h"

namespace korvane {

/// What every oscilloscope model is made from.
struct ScopeSetup {
  std::shared_ptr<BasicUsbDev> device;
  std::shared_ptr<const BasicDev> info;
  WaveUpdateCallback sink;
};

/// The oscilloscope of one board. It captures while a channel is on, and after each frame follows the display range
/// that the owner has written into it with its rate, ranges and gains.
///
/// Any thread may call, also from inside the sink. Trigger settings, and the coupling, probe and inversion given to
/// `Adjust`, reach a running board at once. Destroying the source stops the board, and tells the sink so.
/// A `channel` is 1 or 2.
class BasicSbqUsbWave : public BasicHsfSbqUsbWave0, public SourceWave {
 public:
  /// Channel count, coupling control and the like.
  const oscillographdes& section() const { return *info().scope; }

  /// Starts the board when it is the first. False, with the channel left off, when the board cannot be opened.
  [[nodiscard]] bool OpenChannel(int channel);
  /// The sink is told with the next frame or notice. After the last channel the board is stopped and closed.
  void CloseChannel(int channel);
  [[nodiscard]] bool OpenChannel1() { return OpenChannel(kChannel1); }
  [[nodiscard]] bool OpenChannel2() { return OpenChannel(kChannel2); }
  void CloseChannel1() { CloseChannel(kChannel1); }
  void CloseChannel2() { CloseChannel(kChannel2); }
  /// Channels also go off when the board is lost.
  bool IsChannelOn(int channel) const { return Read(ChannelOf(channel).on); }
  /// Whether the board has been started, which may be a moment after a channel went on.
  bool IsRunning() const { return Read(running_); }

  /// Holds frames back, as a "Single" trigger also does until another mode is chosen. Only a running source can be
  /// paused.
  void SetPaused(bool paused);
  void TogglePause();
  bool IsPaused() const { return Read(paused_); }

  /// Measures for up to nine frames, which the sink sees only as notices, and chooses gains, rate and trigger. The
  /// frame after them is marked "settings changed".
  void StartAutoSetup();

  /// Ascending. Some models add rates below the board's own.
  RateTable GetRateTable() const { return rates_; }
  std::uint32_t GetLowestRate() const { return rates_.front(); }
  std::uint32_t GetHighestRate() const { return rates_.back(); }
  /// The rate in force.
  std::uint32_t sample_rate() const { return Read(sample_rate_); }

  // While the rate is fixed, the manual rate replaces the one that the time span asks for, from the next frame on.
  void SetRateFixed(bool fixed) { Write(rate_fixed_, fixed); }
  bool IsRateFixed() const { return Read(rate_fixed_); }
  void SetManualRate(std::uint32_t hz) { Write(manual_rate_, std::max(hz, 1U)); }
  std::uint32_t manual_rate() const { return Read(manual_rate_); }

  /// Goes into every frame.
  void SetInterpolationFrequency(std::uint32_t hz) { Write(interpolation_frequency_, hz); }
  std::uint32_t interpolation_frequency() const { return Read(interpolation_frequency_); }

  /// Has `RangeForWindow` and `GainForWindow`, which give the indexes for the next two.
  ChannelFrontEnd front_end(int channel) const { return {section(), channel}; }
  /// Without an index the setting follows the display again.
  void FixRange(int channel, std::optional<std::size_t> index);
  void FixGain(int channel, std::optional<std::size_t> index);

  /// What the owner's views show, as the owner would write it into a frame handed to it now; nothing when it wants the
  /// frame first.
  using DisplayQuery = std::function<std::optional<DisplayRange>()>;
  /// With a query the source follows the display, and asks for the next capture, as soon as a block has been read; it
  /// measures the frame and hands it over while the board takes the next. A frame whose follow-up depends on what it
  /// measures, or on the owner having seen it, still goes first.
  void SetDisplayQuery(DisplayQuery query) { Write(display_query_, query); }

  // For an owner that paces the captures itself.

  /// Whether each frame is followed by the request for the next. It is at first.
  void SetAutoReacquire(bool reacquire) { Write(auto_reacquire_, reacquire); }
  /// Samples per channel, in place of the length that goes with the rate. Only the Ombe boards with a memory obey.
  void FixFrameLength(std::optional<std::uint32_t> samples) { Write(frame_length_, samples); }
  /// Changes the rate in force, between two captures.
  void SetSampleRate(std::uint32_t hz);
  /// Asks a running board for one capture, unless one is under way. The command leaves `settle` after the commands
  /// before it have gone out, so that what they changed has settled; its samples are read `AcquireDelayMs` after it.
  void Acquire(std::chrono::milliseconds settle = {});
  /// Fixes a channel's range and gain to the smallest that hold the span, given in mV at the probe's tip.
  void SetFixedRange(int channel, std::int32_t lower_mv, std::int32_t upper_mv);
  void SetFixedRange1(std::int32_t lower_mv, std::int32_t upper_mv) { SetFixedRange(kChannel1, lower_mv, upper_mv); }
  void SetFixedRange2(std::int32_t lower_mv, std::int32_t upper_mv) { SetFixedRange(kChannel2, lower_mv, upper_mv); }
  /// How long the board is given at that rate to take a capture, from when its command has left until its samples are
  /// read.
  virtual std::uint32_t AcquireDelayMs(std::uint32_t rate) const = 0;

  std::uint32_t GetTriggerStyleMask() const final;
  std::uint32_t GetTriggerSourceMask() const final;
  bool HasTriggerLevel() const final { return !IsBoardTrigger() || section().has_level; }
  bool HasTriggerFrontPercent() const final { return !IsBoardTrigger() || section().has_front_percent; }
  bool HasTriggerOption() const final { return IsBoardTrigger() && section().has_option; }
  void SetTriggerMode(TriggerMode mode) final;
  void SetTriggerStyle(TriggerStyle style) final;
  void SetTriggerSource(TriggerSource source) final;
  /// Holds the level within kTriggerLevelLimits, what the board's level row and stored level can give.
  void SetTriggerLevel(double volts) final;

 protected:
  static constexpr std::array<int, 2> kChannels = {kChannel1, kChannel2};

  /// How the models differ in ways that need no code of their own.
  struct Traits {
    bool starts_channels_singly = true;  ///< Otherwise start and stop go to all channels at once.
    bool has_roll_mode = false;
    bool skips_first_roll_block = false;
    bool has_counter = false;
    bool decimates = false;  ///< The board never runs below 1 MHz.
    bool drops_untriggered_in_normal = false;
    bool drops_untriggered_in_single = false;
    std::uint32_t front_percent = TriggerParaInfo::kDefaultFrontPercent;
  };

  struct Channel {
    bool on = false;
    bool start_pending = false;  ///< The board has yet to be told to start it.
    bool stop_notice = false;    ///< The sink has yet to be told that it is off.
    std::size_t range = 0;
    std::size_t gain = 0;
    std::optional<std::size_t> fixed_range{};
    std::optional<std::size_t> fixed_gain{};
    WaveChannelInfo record{};  ///< Of the latest frame.
  };

  /// One acquire command.
  struct Capture {
    std::size_t bytes = 0;                             ///< Of the block. 0 when the samples come as a reply.
    std::uint32_t value = 0;                           ///< The pairs to take, or 0 for as many as the buffer holds.
    std::optional<std::uint32_t> pre_trigger_pairs{};  ///< The payload, for boards that take one.
    std::uint32_t front_percent = TriggerParaInfo::kDefaultFrontPercent;
  };

  /// Samples in time order. Without bytes the block was useless, and another is asked for.
  struct Samples {
    BlockBytes bytes{};
    SampleFormat format = SampleFormat::kUint8;
    bool channel1_only = false;
  };

  /// A frame before its measurements: its channels' records are calibrated, and its header is that of its capture.
  struct Unmeasured {
    WaveUpdateMsg frame;
    std::span<std::byte> bytes;
    std::array<std::optional<WaveChannelInfo>, 2> records;
    WaveUpdateMsg stops{SourceKind::kBoard};  ///< The channels whose stop it tells of.
    std::uint64_t run = 0;
    bool counted = false;  ///< The frame counter has gone on past it.
  };

  BasicSbqUsbWave(ScopeSetup setup, const Traits& traits);
  void Shutdown() final;

  // What the generations and models fill in. The lock is held.

  /// Everything between the prepare command and the first acquire command.
  virtual void SendStartCommands() = 0;
  virtual Capture PlanCapture() const = 0;
  virtual Samples Unpack(BlockBytes block, const Capture& capture) = 0;
  /// Gain, offset and code limits, before the user's adjustments.
  virtual ChannelCalibration BoardCalibration(int channel) const;
  virtual AmplitudeLimits MeasureLimits() const { return measure_settings().ForCodes(); }
  /// Whether trigger settings are sent to the running board as they change.
  virtual bool ForwardsTrigger() const { return false; }
  /// Whether the board tells the host, while it waits for its trigger, that it still does.
  virtual bool SaysWhileItWaits() const { return false; }
  /// Whether a frame continues the one before.
  virtual bool IsRolling() const { return roll_mode_; }
  virtual std::uint32_t RateForTimeSpan(double span_ns) const;
  virtual std::uint32_t PickRateForFrequency(const FrequencyReading& reading) const;

  bool IsBoardTrigger() const { return section().trigger_style_mask != 0; }
  bool IsTriggerLive() const { return running_ && ForwardsTrigger(); }
  std::size_t BufferPairs() const { return std::size_t{section().buffer_kib} * 1024; }
  Channel& ChannelOf(int channel) { return channels_[channel == kChannel1 ? 0 : 1]; }
  const Channel& ChannelOf(int channel) const { return channels_[channel == kChannel1 ? 0 : 1]; }

  // Commands. Those that take a value also make it the one in force.
  void SendChannelStart(int channel) { SendCommand(channel, CommandCode::kStart); }
  void SendSampleRate(std::uint32_t hz);
  void SendChannelRange(int channel, std::size_t range);
  void SendChannelGain(int channel, std::size_t gain);
  void SendCoupling(int channel);
  void SendRollMode();
  void SendTriggerMode();
  void SendTriggerStyle();
  void SendTriggerSource();
  void SendTriggerLevel();
  void SendTriggerHysteresis();

  // The steps of a capture. Those that take the lock release it while the sink runs.
  bool IsCaptureSent() const { return capture_state_ == CaptureState::kSent; }
  void TakeBlock(Lock& lock, BlockBytes block);
  void NoteBoardTrigger(std::uint64_t position, std::uint32_t level_code);
  void NoteNoTriggerYet(Lock& lock);
  void OnStopAcknowledged();
  /// Derives it from the sensitivity and the display. True when it has changed.
  bool UpdateHysteresis();

  bool running_ = false;
  bool auto_setup_on_ = false;
  std::uint32_t sample_rate_;
  std::uint32_t manual_rate_;
  bool rate_fixed_ = false;
  std::optional<std::uint32_t> frame_length_;
  bool roll_mode_ = false;
  bool roll_mode_unsent_ = false;
  int roll_frame_count_ = 0;
  std::uint32_t frame_counter_ = 0;  ///< The number of the next frame.

 private:
  enum class CaptureState { kNone, kQueued, kSent };

  template <typename T>
  T Read(const T& field) const {
    const Lock lock(mutex_);
    return field;
  }
  template <typename T>
  void Write(T& field, const T& value) {
    const Lock lock(mutex_);
    field = value;
  }

  // scope_source.cpp
  bool IsAnyChannelOn() const { return channels_[0].on || channels_[1].on; }
  void Start();
  void Pause(bool paused);
  WaveUpdateMsg EndAllChannels();
  void StopCapture(const ChannelList& channels);
  void RequestCapture(std::chrono::milliseconds settle = {});
  std::chrono::milliseconds CaptureTime() const;
  void OnAdjusted(int channel, const ChannelAdjustment& before) final;
  void NoteCommandSent(CommandCode code) final;
  void OnSamples(std::span<std::uint8_t> block) final;
  void WhileCapturing() final;
  void OnBlockLost() final;
  void OnBoardLost() final;

  // scope_frames.cpp
  bool Emit(Lock& lock, WaveUpdateMsg& frame);
  bool EmitForOpenChannels(Lock& lock, ChannelStatus status);
  bool EmitForFirstChannel(Lock& lock, ChannelStatus status);
  void ServeStopNotices(WaveUpdateMsg& frame);
  void FinishStopping(Lock& lock);
  bool CountRollFrame();
  void DeliverFrame(Lock& lock, const Samples& samples, BlockBytes block);
  std::optional<WaveUpdateMsg> Measure(const Samples& samples);
  std::optional<Unmeasured> Calibrate(const Samples& samples);
  WaveUpdateMsg MeasureCalibrated(Unmeasured& frame);
  bool MayFollowBeforeMeasuring(const Samples& samples, BlockBytes block) const;
  void FollowBeforeMeasuring(Lock& lock, Unmeasured frame);
  /// False when the source was stopped or started again meanwhile.
  bool DeliverFrameAhead(Lock& lock);
  FrameHeader MakeHeader(int channel_count) const;
  bool DropFrame(const TriggerParaInfo& trigger) const;
  void PublishFrame(Lock& lock, WaveUpdateMsg& frame);

  // scope_ranging.cpp
  void UpdateTimebase(bool force);
  bool SendsCounterThresholds() const;
  void UpdateRollMode(double span_ns);
  bool UpdateChannelRanges(bool force_gain);
  void SendFrequencyThresholds();
  void AutoSetupStep(Lock& lock, const std::array<Measurements, 2>& previous);
  void BeginAutoSetup();
  bool RefineAutoSetup(const std::array<Measurements, 2>& previous);
  void EndAutoSetup();
  const WaveChannelInfo& LevelRecord() const;
  void SetLevelFromCode(double code);

  const WaveUpdateCallback sink_;
  const Traits traits_;
  const std::vector<std::uint32_t> rates_;
  std::array<Channel, 2> channels_;
  std::uint32_t interpolation_frequency_;
  bool auto_reacquire_ = true;
  bool paused_ = false;
  bool single_shot_ = false;      ///< The pause is that of a "Single" trigger, which another mode ends.
  bool acquire_pending_ = false;  ///< A capture is to be asked for when the pause ends.
  int auto_setup_pass_ = 0;
  bool settings_changed_ = false;

  std::uint64_t run_ = 0;  ///< Changes with every start and stop.
  bool prepared_ = false;  ///< The first command of this run has left: what the board sends now is for this run.
  CaptureState capture_state_ = CaptureState::kNone;
  Capture capture_;
  int lost_blocks_ = 0;  ///< Of the captures since the last block came.
  DisplayQuery display_query_;
  /// The frame whose next capture has been asked for, until it is measured and handed over.
  std::optional<Unmeasured> frame_ahead_;
};

}  // namespace korvane
