#pragma once

#include "device/sources/scope/generation5.h"

namespace korvane {

/// The Ombe boards with a sample memory: a circular capture, with the channels one after the other.
class BasicSbqUsbWaveOmbe : public BasicSbqUsbWaveVer5 {
 public:
  std::uint32_t AcquireDelayMs(std::uint32_t rate) const final;

 protected:
  struct Memory {
    SampleFormat format = SampleFormat::kUint8;
    std::uint32_t pairs_at_100_khz = 0;
    std::uint32_t pairs_at_10_khz = 0;
    std::size_t garbled_lead_pairs = 3;
    /// Whether firmware older than the base clock fits 1000 samples into a span, not the usual number.
    bool old_firmware_fits_1000 = true;
  };

  BasicSbqUsbWaveOmbe(ScopeSetup setup, const Memory& memory);

  virtual void Interleave(std::span<const std::uint8_t> block, BlockBytes pairs) const = 0;
  std::uint32_t RateForTimeSpan(double span_ns) const override;
  bool AcceptsUnknownEvents() const override { return false; }

 private:
  std::size_t PairBytes() const { return 2 * BytesPerSample(memory_.format); }
  Capture PlanCapture() const final;
  Samples Unpack(BlockBytes block, const Capture& capture) final;

  const Memory memory_;
};

class SbqUsbWaveOmbe210Ver7 : public BasicSbqUsbWaveOmbe {
 protected:
  explicit SbqUsbWaveOmbe210Ver7(ScopeSetup setup);

 private:
  void Interleave(std::span<const std::uint8_t> block, BlockBytes pairs) const final;
};

/// Has two converters for each channel, which take turns.
class SbqUsbWaveOmbe220Ver7 : public BasicSbqUsbWaveOmbe {
 protected:
  explicit SbqUsbWaveOmbe220Ver7(ScopeSetup setup);

 private:
  void Interleave(std::span<const std::uint8_t> block, BlockBytes pairs) const final;
};

/// The 12-bit board.
class SbqUsbWaveOmbe2062Ver10 : public BasicSbqUsbWaveOmbe {
 public:
  std::uint32_t GetMinPulseWidthNs() const final { return 200; }

 protected:
  explicit SbqUsbWaveOmbe2062Ver10(ScopeSetup setup);

 private:
  void Interleave(std::span<const std::uint8_t> block, BlockBytes pairs) const final;
  std::uint32_t RateForTimeSpan(double span_ns) const final;
  bool AcceptsUnknownEvents() const final { return true; }
};

/// Streams straight to the host, which makes the rates below 1 MHz by decimation.
class SbqUsbWaveOmbe205Ver7 : public BasicSbqUsbWaveVer5 {
 public:
  std::uint32_t AcquireDelayMs(std::uint32_t rate) const final;

 protected:
  explicit SbqUsbWaveOmbe205Ver7(ScopeSetup setup);

 private:
  void SendStartCommands() final;
  Capture PlanCapture() const final;
  Samples Unpack(BlockBytes block, const Capture& capture) final;

  bool first_block_ = false;
};

/// Sends pairs in time order, from the trigger point on.
class SbqUsbWaveVask100Ver5 : public BasicSbqUsbWaveVer5 {
 public:
  std::uint32_t AcquireDelayMs(std::uint32_t rate) const final;

 protected:
  explicit SbqUsbWaveVask100Ver5(ScopeSetup setup, const Traits& traits = {.has_roll_mode = true, .front_percent = 0});

  Samples Unpack(BlockBytes block, const Capture& capture) override;

 private:
  Capture PlanCapture() const final;
};

/// Sends a circular capture of pairs, with the trigger point always in the middle.
class SbqUsbWaveVask100Ver530 : public SbqUsbWaveVask100Ver5 {
 protected:
  explicit SbqUsbWaveVask100Ver530(ScopeSetup setup, bool has_counter = false);

  Samples Unpack(BlockBytes block, const Capture& capture) override;

 private:
  bool AcceptsUnknownEvents() const final { return false; }
};

/// Likewise, but with the channels one after the other.
class SbqUsbWaveTamr100Ver620 : public SbqUsbWaveVask100Ver530 {
 protected:
  explicit SbqUsbWaveTamr100Ver620(ScopeSetup setup) : SbqUsbWaveVask100Ver530(std::move(setup), true) {}

 private:
  Samples Unpack(BlockBytes block, const Capture& capture) final;
};

}  // namespace korvane
