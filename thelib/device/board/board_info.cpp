#include "device/board/board_info.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace korvane {

ProtocolClass devinfo::protocol_class() const {
  if (interface_type == InterfaceType::kSerial) return ProtocolClass::kUsbDev;
  return hardware_id == kHardwareId5661 ? ProtocolClass::kUsbDevVer5 : ProtocolClass::kUsbDev20;
}

const hsfwavedes* hanshufashengqides::FindWave(std::uint8_t code) const {
  const auto wave = std::ranges::find(waves, code, &hsfwavedes::code);
  return wave == waves.end() ? nullptr : &*wave;
}

double hanshufashengqides::FrequencyStepHz() const {
  if (waves.empty()) return 1;
  // The firmware takes its step from the entry that the number of codes points at, whichever waveform runs.
  const double step = waves[std::clamp<std::size_t>(codes.size(), 1, waves.size()) - 1].frequency_step_hz;
  return step > 0 ? step : 1;
}

bool hanshufashengqides::HasDutyCycle() const {
  const hsfwavedes* square = FindWave(WaveCode(kSquareWaveIndex));
  return square && square->extra != 0;
}

std::string BasicDev::GetDisplayName() const { return fmt::format("{}({})", header.model_name, identity.index); }

std::uint32_t BasicDev::GetModelValue() const {
  constexpr std::uint32_t kUsualHz = 10'000'000;
  constexpr std::pair<std::string_view, std::uint32_t> kExceptions[] = {
      {"Pard", 40'000},        {"Tamr1", 80'000},      {"Kelv", 6'000'000},
      {"Ombe220", 16'000'000}, {"Ombe205", 6'000'000}, {"Ombe2062", 6'000'000},
  };
  for (const auto& [prefix, hz] : kExceptions) {
    if (IsModel(prefix)) return hz;
  }
  return kUsualHz;
}

bool BasicDev::HasGeneration5Scope() const {
  constexpr std::string_view kPrefixes[] = {"Vask2", "Vask3", "Tamr", "Ombe2062", "Ombe220", "Ombe210", "Ombe205"};
  return identity.interface_type == InterfaceType::kUsb &&
         std::ranges::any_of(kPrefixes, [this](std::string_view prefix) { return IsModel(prefix); });
}

AnswerLayout BasicDev::AnswerLayoutOf(BoardPart part) const {
  bool names_the_command = false;
  switch (part) {
    case BoardPart::kGenerator: names_the_command = !IsModel("Tamr1"); break;
    case BoardPart::kScope: names_the_command = HasGeneration5Scope(); break;
    case BoardPart::kRecorder:
    case BoardPart::kLogic: names_the_command = IsModel("Ombe205"); break;
  }
  return names_the_command ? AnswerLayout::kCodeAndStatus : AnswerLayout::kStatusOnly;
}

}  // namespace korvane
