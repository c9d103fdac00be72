#pragma once

#include "device/sources/scope/scope_source.h"

namespace korvane {

/// The newer boards. They take every trigger setting, name the command in each reply, and send events.
class BasicSbqUsbWaveVer5 : public BasicSbqUsbWave {
 public:
  bool HasPulseTrigger() const final;
  bool HasTriggerSensitivity() const final { return IsBoardTrigger() && section().has_sensitivity; }
  bool HasForceTrigger() const final { return IsBoardTrigger() && section().has_force; }
  void SetTriggerPulseWidth(std::uint32_t down_ns, std::uint32_t up_ns) final;
  void SetTriggerSensitivity(double divisions) final;
  void SetTriggerOptionKind(std::uint8_t kind) final;
  void SetTriggerOptionValue(std::uint32_t value) final;
  void ForceTrigger() final;

 protected:
  using BasicSbqUsbWave::BasicSbqUsbWave;

  void SendStartCommands() override;
  /// Whether an unknown event lets the next packet go in the middle of a capture.
  virtual bool AcceptsUnknownEvents() const { return true; }

  /// Room for a block's pairs, kept from frame to frame.
  BlockBytes InterleaveBuffer(std::size_t bytes);
  /// Puts a circular capture into time order, with the board's trigger point at `front_percent`, and repairs its ends.
  BlockBytes PrepareFrame(BlockBytes ring, std::size_t pair_bytes, std::uint32_t front_percent, std::size_t lead,
                          std::size_t tail);
  /// A rolling frame counts as triggered in its middle.
  BlockBytes PrepareRollFrame(BlockBytes pairs, std::size_t pair_bytes);

 private:
  bool IsTwelveBit() const { return section().sample_bits == 12; }
  std::int32_t GetAdcFullScale() const { return IsTwelveBit() ? 4095 : 255; }
  ChannelCalibration BoardCalibration(int channel) const final;
  AmplitudeLimits MeasureLimits() const final;
  bool ForwardsTrigger() const final { return IsBoardTrigger(); }
  bool SaysWhileItWaits() const final { return true; }
  bool IsRolling() const final { return roll_mode_ && roll_frame_count_ > 1; }

  void SendTriggerPulseWidth();
  void SendTriggerOption();

  bool OnResponse(std::span<std::uint8_t> reply) final;
  void OnTriggerEvent(std::span<const std::uint8_t> data);
  void OnCounterEvent(std::span<const std::uint8_t> data);

  std::vector<std::uint8_t> interleave_buffer_;
  std::vector<std::uint8_t> rotation_buffer_;
};

}  // namespace korvane
