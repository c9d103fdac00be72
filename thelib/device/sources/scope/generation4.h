#pragma once

#include "device/board/protocol/serial_samples.h"
#include "device/sources/scope/scope_source.h"

namespace korvane {

/// The older boards. Their replies do not say what they answer, and they send no events.
class BasicSbqUsbWaveVer4 : public BasicSbqUsbWave {
 protected:
  using BasicSbqUsbWave::BasicSbqUsbWave;

  /// Takes what a board says to the acquire command. False holds the next packet back.
  virtual bool OnAcquireAnswer(Lock& /*lock*/, std::span<std::uint8_t> /*reply*/) { return true; }
  /// Starts `channel` at `rate`, with the highest gains.
  void SendPlainStart(int channel, std::uint32_t rate);

 private:
  bool OnResponse(std::span<std::uint8_t> reply) final;
};

/// Every serial board. Its samples come as a reply, with their own calibration.
class SbqUsbWavePard : public BasicSbqUsbWaveVer4 {
 public:
  std::uint32_t AcquireDelayMs(std::uint32_t /*rate*/) const final { return 200; }

 protected:
  explicit SbqUsbWavePard(ScopeSetup setup);

 private:
  void SendStartCommands() final { SendPlainStart(kAllChannels, GetHighestRate()); }
  Capture PlanCapture() const final { return {}; }
  bool OnAcquireAnswer(Lock& lock, std::span<std::uint8_t> reply) final;
  Samples Unpack(BlockBytes block, const Capture& capture) final;
  ChannelCalibration BoardCalibration(int channel) const final;

  SerialSampleHeader header_;
};

/// Triggers in hardware, and reports where in its answer to the acquire command.
class SbqUsbWaveVask : public BasicSbqUsbWaveVer4 {
 public:
  std::uint32_t AcquireDelayMs(std::uint32_t rate) const final;

 protected:
  explicit SbqUsbWaveVask(ScopeSetup setup);

 private:
  void SendStartCommands() final;
  Capture PlanCapture() const final;
  bool OnAcquireAnswer(Lock& lock, std::span<std::uint8_t> reply) final;
  Samples Unpack(BlockBytes block, const Capture& capture) final;
  bool ForwardsTrigger() const final { return true; }
};

/// The boards that stream straight to the host. They are run in at their second-highest rate, for one block.
class BasicSbqUsbWaveKelv : public BasicSbqUsbWaveVer4 {
 protected:
  using BasicSbqUsbWaveVer4::BasicSbqUsbWaveVer4;

  void SendStartCommands() override;
  virtual BlockBytes CutBlock(BlockBytes block) const = 0;
  /// With the offset that the table gives for `range`.
  ChannelCalibration CalibrationForRange(int channel, std::size_t range) const;

 private:
  Samples Unpack(BlockBytes block, const Capture& capture) final;

  bool first_block_ = false;
};

/// Also the choice for unknown names.
class SbqUsbWaveKelv2 : public BasicSbqUsbWaveKelv {
 public:
  std::uint32_t AcquireDelayMs(std::uint32_t rate) const final;

 protected:
  explicit SbqUsbWaveKelv2(ScopeSetup setup);

 private:
  Capture PlanCapture() const final;
  BlockBytes CutBlock(BlockBytes block) const final;
  ChannelCalibration BoardCalibration(int channel) const final { return CalibrationForRange(channel, 0); }
  std::uint32_t PickRateForFrequency(const FrequencyReading& reading) const final;
};

/// Adds rates below 1 MHz by decimation.
class SbqUsbWaveKelv3 : public BasicSbqUsbWaveKelv {
 public:
  std::uint32_t AcquireDelayMs(std::uint32_t rate) const final;

 protected:
  explicit SbqUsbWaveKelv3(ScopeSetup setup);

 private:
  void SendStartCommands() final;
  Capture PlanCapture() const final;
  BlockBytes CutBlock(BlockBytes block) const final;
  ChannelCalibration BoardCalibration(int channel) const final;
  std::uint32_t PickRateForFrequency(const FrequencyReading& reading) const final;
};

}  // namespace korvane
