#pragma once

#include "device/sources/generator/generator_source.h"

namespace korvane {

/// The oldest generator: its replies hold a status and nothing else.
class HsfUsbWaveTamr110 : public BasicHsfUsbWave {
 protected:
  using BasicHsfUsbWave::BasicHsfUsbWave;

 private:
  Answer ReadAnswer(std::span<const std::uint8_t> reply) const final { return {answer_state(), ReportsOff(reply, 2)}; }
};

/// Its successor, and the choice for unknown names: the status follows the command's code.
class HsfUsbWaveTamr620 : public BasicHsfUsbWave {
 protected:
  using BasicHsfUsbWave::BasicHsfUsbWave;

 private:
  Answer ReadAnswer(std::span<const std::uint8_t> reply) const final { return {answer_state(), ReportsOff(reply, 3)}; }
};

/// The generator built into the Ombe boards. It sweeps with the plain waveform commands, and has an output stage.
class HsfUsbWaveGrendaVer7 : public BasicHsfUsbWave {
 public:
  std::optional<CodeRange> GetZoomRange() const final { return kZoomRange; }
  std::optional<CodeRange> GetBiasRange() const final { return kBiasRange; }
  void SetZoom(int zoom) final;
  void SetBias(int bias) final;
  int GetZoom() const final;
  int GetBias() const final;

 protected:
  using BasicHsfUsbWave::BasicHsfUsbWave;

 private:
  static constexpr CodeRange kZoomRange{32, 3162};  // -10 dB to +30 dB.
  static constexpr CodeRange kBiasRange{0, 4095};

  Answer ReadAnswer(std::span<const std::uint8_t> reply) const final;
  void SendOutputStage() final;
  void SendSweepShape(const SweepSettings& sweep) final;
  void SendZoom();
  void SendBias();

  int zoom_ = 1597;
  int bias_ = 1624;
};

}  // namespace korvane
