#include "scope/hub/board_settings.h"

#include <fmt/format.h>

#include "device/stored_values.h"
#include "scope/setting_texts.h"

namespace korvane {
namespace {

struct Names {
  /// The prefix is the name up to and including its first ')', and empty without one.
  explicit Names(std::string_view display_name) : prefix(display_name.substr(0, display_name.find(')') + 1)) {}

  std::string Bias(int channel) const { return fmt::format("{}_Sbq_Bias_CH{}", prefix, channel); }
  std::string Zoom(int channel) const { return fmt::format("{}_Sbq_Zoom_CH{}", prefix, channel); }
  std::string Probe(int channel) const { return fmt::format("{}_Sbq_Probe_Ch{}", prefix, channel); }
  std::string Coupling(int channel) const { return fmt::format("{}_Sbq_AcDc_Ch{}", prefix, channel); }
  std::string Invert(int channel) const { return fmt::format("{}_Sbq_Invert_Ch{}", prefix, channel); }

  std::string prefix;
  std::string mode = prefix + "_Sbq_Trigger_Mode";
  std::string source = prefix + "_Sbq_Trigger_Source";
  std::string level = prefix + "_Sbq_Trigger_Level";
  std::string style = prefix + "_Sbq_Trigger_Style";
  std::string pulse_down = prefix + "_Sbq_Trigger_PulseWidth_Down_Ns";
  std::string pulse_up = prefix + "_Sbq_Trigger_PulseWidth_Up_Ns";
  std::string sensitivity = prefix + "_Sbq_Trigger_SenseDiv";
  std::string front_percent = prefix + "_Sbq_Trigger_FrontPercent";
};

void LoadChannel(const Settings& settings, const Names& names, int channel, ChannelAdjustment& input) {
  input.bias =
      ReadScaled(settings, names.Bias(channel), input.bias, kThousandths, -kHighestBiasVolts, kHighestBiasVolts);
  input.zoom = ReadScaled(settings, names.Zoom(channel), input.zoom, kMillionths);
  if (!IsSettingMemoryOn(settings)) return;
  input.probe_factor = ReadCode(settings, names.Probe(channel), input.probe_factor, kProbeFactors);
  input.ac_coupled = settings.GetBool(names.Coupling(channel), input.ac_coupled);
  input.invert = settings.GetBool(names.Invert(channel), input.invert);
}

void LoadTrigger(const Settings& settings, const Names& names, SourceWave& source) {
  const TriggerParaInfo held = source.trigger();
  const auto sources = OfferedCodes(kTriggerSources, source.GetTriggerSourceMask());
  const auto styles = OfferedCodes(kTriggerStyles, source.GetTriggerStyleMask());
  source.SetTriggerMode(ReadCode(settings, names.mode, held.mode, kTriggerModes));
  source.SetTriggerSource(ReadCode(settings, names.source, held.source, sources));
  source.SetTriggerLevel(ReadScaled(settings, names.level, held.level_volts, kThousandths, kTriggerLevelLimits.low,
                                    kTriggerLevelLimits.high));
  source.SetTriggerStyle(ReadCode(settings, names.style, held.style, styles));
  const std::uint32_t shortest = source.GetMinPulseWidthNs();
  const std::uint32_t longest = source.GetMaxPulseWidthNs();
  source.SetTriggerPulseWidth(ReadUnsigned(settings, names.pulse_down, held.pulse_width_down_ns, longest, shortest),
                              ReadUnsigned(settings, names.pulse_up, held.pulse_width_up_ns, longest, shortest));
  source.SetTriggerSensitivity(
      std::clamp(ReadScaled(settings, names.sensitivity, held.sensitivity_div, kThousandths), 0.0, 1.0));
  source.SetTriggerFrontPercent(
      ReadUnsigned(settings, names.front_percent, held.front_percent, kHighestFrontPercent, kLowestFrontPercent));
}

void SaveTrigger(Settings& settings, const Names& names, const TriggerParaInfo& trigger) {
  WriteCode(settings, names.mode, trigger.mode);
  WriteCode(settings, names.source, trigger.source);
  WriteScaled(settings, names.level, trigger.level_volts, kThousandths);
  WriteCode(settings, names.style, trigger.style);
  settings.SetInt(names.pulse_down, trigger.pulse_width_down_ns);
  settings.SetInt(names.pulse_up, trigger.pulse_width_up_ns);
  WriteScaled(settings, names.sensitivity, trigger.sensitivity_div, kThousandths);
  settings.SetInt(names.front_percent, trigger.front_percent);
}

}  // namespace

void LoadBoardSettings(const Settings& settings, std::string_view display_name, SourceWave& source) {
  const Names names(display_name);
  for (const int channel : {kChannel1, kChannel2}) {
    source.Adjust(channel, [&](ChannelAdjustment& input) { LoadChannel(settings, names, channel, input); });
  }
  if (IsSettingMemoryOn(settings)) LoadTrigger(settings, names, source);
}

void SaveBoardSettings(Settings& settings, std::string_view display_name, const SourceWave& source) {
  const Names names(display_name);
  const bool memory = IsSettingMemoryOn(settings);
  for (const int channel : {kChannel1, kChannel2}) {
    const ChannelAdjustment input = source.adjustment(channel);
    WriteScaled(settings, names.Bias(channel), input.bias, kThousandths);
    WriteScaled(settings, names.Zoom(channel), input.zoom, kMillionths);
    if (!memory) continue;
    settings.SetInt(names.Probe(channel), input.probe_factor);
    settings.SetBool(names.Coupling(channel), input.ac_coupled);
    settings.SetBool(names.Invert(channel), input.invert);
  }
  if (memory) SaveTrigger(settings, names, source.trigger());
}

}  // namespace korvane
