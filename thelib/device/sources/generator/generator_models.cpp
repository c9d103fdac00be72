#include "device/sources/generator/generator_models.h"

#include <algorithm>
#include <cmath>

#include "numeric/decibel.h"

namespace korvane {

void HsfUsbWaveGrendaVer7::SetZoom(int zoom) {
  const Lock lock(mutex_);
  zoom_ = std::clamp(zoom, kZoomRange.low, kZoomRange.high);
  if (is_output_on()) SendZoom();
}

void HsfUsbWaveGrendaVer7::SetBias(int bias) {
  const Lock lock(mutex_);
  bias_ = std::clamp(bias, kBiasRange.low, kBiasRange.high);
  if (is_output_on()) SendBias();
}

int HsfUsbWaveGrendaVer7::GetZoom() const {
  const Lock lock(mutex_);
  return zoom_;
}

int HsfUsbWaveGrendaVer7::GetBias() const {
  const Lock lock(mutex_);
  return bias_;
}

BasicHsfUsbWave::Answer HsfUsbWaveGrendaVer7::ReadAnswer(std::span<const std::uint8_t> reply) const {
  if (reply.size() < 3) return {};
  const CommandCode code{reply[2]};
  return {code, code == CommandCode::kStop || ReportsOff(reply, 3)};
}

void HsfUsbWaveGrendaVer7::SendOutputStage() {
  if (!IsOmbe205X()) return;
  SendBias();
  SendZoom();
}

void HsfUsbWaveGrendaVer7::SendSweepShape(const SweepSettings& sweep) {
  SendWaveform(sweep.wave_index);
  SendDutyCycle(sweep.duty_percent);
}

void HsfUsbWaveGrendaVer7::SendZoom() {
  // The amplifier's gain is linear in decibels over its control voltage, which a 12-bit converter makes.
  constexpr double kCentreDb = 10;
  constexpr double kDbPerVolt = 40;
  constexpr double kCentreVolts = 1.65;
  constexpr double kFullScaleCode = 4095;
  constexpr double kFullScaleVolts = 3.3;
  const double control_volts = (20 * Log10(zoom_ / 100.0) - kCentreDb) / kDbPerVolt + kCentreVolts;
  SendCommand(kOutput, CommandCode::kAmplitude,
              static_cast<std::uint32_t>(control_volts * kFullScaleCode / kFullScaleVolts));
}

void HsfUsbWaveGrendaVer7::SendBias() {
  SendCommand(kOutput, CommandCode::kBias, static_cast<std::uint32_t>(kBiasRange.high - bias_));
}

}  // namespace korvane
