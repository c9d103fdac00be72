#include "Halvard/panes/source/board_set.h"

#include "Halvard/views/views_mng.h"
#include "device/sources/scope/scope_source.h"
#include "device/stored_values.h"
#include "dsp/pipeline/calculation_manager.h"
#include "panes/grid/rows.h"
#include "panes/message_box.h"
#include "platform/numbers.h"
#include "scope/setting_texts.h"

namespace korvane::halvard {
namespace {

constexpr int kFirstVersionWithCalibration = 3;
constexpr double kMillivoltsPerVolt = 1000;
constexpr IntRange kBiasesMv{static_cast<int>(-kHighestBiasVolts * kMillivoltsPerVolt),
                             static_cast<int>(kHighestBiasVolts* kMillivoltsPerVolt)};
constexpr IntRange kInterpolationFrequencies{0, 1'000'000'000};

constexpr auto kCouplings = std::to_array<NamedCode<bool>>({{false, "DC"}, {true, "AC"}});
constexpr auto kInterpolationModes = std::to_array<NamedCode<InterpolationMode>>(
    {{InterpolationMode::kSin, "Sin"}, {InterpolationMode::kSpline, "Spline"}});

/// A change handler that stores the value in one of a channel's adjustments.
template <class T>
auto Adjusts(SourceWave& source, int channel, T ChannelAdjustment::*field) {
  return [&source, channel, field](T value) {
    source.Adjust(channel, [&](ChannelAdjustment& adjustment) { adjustment.*field = value; });
  };
}

ListOption RateOption(std::uint32_t hz) { return {ToQString(FormatKiloMega(hz)), hz}; }

}  // namespace

CSbqUsbProperty::CSbqUsbProperty(BasicSbqUsbWave& source, SbqCalCenterMng& calculation, CSbqViewsMng& views)
    : source_(source), calculation_(calculation), views_(views) {
  calculation_.SetInterpolationEnabled(true);
  PropertyItem& control = Grid().AddGroup(tr("Channel Control"));
  AddChannel(control, kChannel1);
  if (source_.section().channel_count > 1) {
    AddChannel(control, kChannel2);
    AddMath(control);
  }
  trigger_.emplace(Grid(), source_, [this](double volts) { views_.SetViewsTimeValue(volts); });
  AddManualControl();
  AddInterpolation();
}

bool CSbqUsbProperty::CanClose() {
  if (!IsRunning()) return true;
  ShowMessage(&Widget(), tr("Please close the usb device, then try again!"));
  return false;
}

bool CSbqUsbProperty::IsRunning() const { return source_.IsChannelOn(kChannel1) || source_.IsChannelOn(kChannel2); }

void CSbqUsbProperty::TogglePause() { source_.TogglePause(); }

bool CSbqUsbProperty::IsPaused() const { return source_.IsPaused(); }

void CSbqUsbProperty::AutoDetect() { source_.StartAutoSetup(); }

bool CSbqUsbProperty::CheckDeviceFree() {
  if (source_.device().HasNoBoard4Or8Callback()) return true;
  ShowMessage(&Widget(), tr("The other funtion is to use the equipment, turn off the it first!"));
  return false;
}

bool CSbqUsbProperty::StartChannel(int channel) {
  if ((IsRunning() || CheckDeviceFree()) && source_.OpenChannel(channel)) return true;
  ShowMessage(&Widget(), tr("Open the device failed, please check whether the other software using the device!"));
  return false;
}

void CSbqUsbProperty::AddChannel(PropertyItem& control, int channel) {
  const QString name = ToQString(TextOf(kChannelNames, channel));
  const auto show_probe =
      std::bind_front(channel == kChannel1 ? &CSbqViewsMng::SetProbeCh1 : &CSbqViewsMng::SetProbeCh2, &views_);
  const ChannelAdjustment adjustment = source_.adjustment(channel);
  PropertyItem& group = control.AddGroup(name);

  auto& run = group.Add<CCheckBoxProp>(name, false, tr("Control %1").arg(name));
  run.OnPropertyChanged(
      [this, &run, channel](bool on) { on ? run.SetValue(StartChannel(channel)) : source_.CloseChannel(channel); });

  show_probe(adjustment.probe_factor);
  AddCodeList(group, tr("Probe"), kProbeFactors, adjustment.probe_factor, tr("Set Probe Multiple"),
              [this, show_probe, adjust = Adjusts(source_, channel, &ChannelAdjustment::probe_factor)](int factor) {
                show_probe(factor);
                adjust(factor);
                Refresh();
              });
  if (source_.section().has_coupling) {
    AddCodeList(group, tr("AC/DC"), kCouplings, adjustment.ac_coupled, tr("AC/DC(%1)").arg(name),
                Adjusts(source_, channel, &ChannelAdjustment::ac_coupled));
  }
  AddCheckBox(group, tr("Invert"), adjustment.invert, tr("Invert"),
              Adjusts(source_, channel, &ChannelAdjustment::invert));
  const bool smoothed = (calculation_.settings().smoothing_mask & static_cast<std::uint32_t>(channel)) != 0;
  AddCheckBox(group, tr("Smooth"), smoothed, tr("Smooth Process"),
              [this, channel](bool on) { calculation_.SetSmoothing(channel, on); });
  if (source_.info().header.version >= kFirstVersionWithCalibration) AddCalibration(group, channel);
}

void CSbqUsbProperty::AddCalibration(PropertyItem& channel_group, int channel) {
  const ChannelAdjustment adjustment = source_.adjustment(channel);
  PropertyItem& group = channel_group.AddGroup(tr("Calibration"));
  AddSpinNumber(group, tr("Bias(mV)"), TruncateTolerant(adjustment.bias * kMillivoltsPerVolt), kBiasesMv,
                tr("Bias Calibration(mV)"),
                [adjust = Adjusts(source_, channel, &ChannelAdjustment::bias)](int millivolts) {
                  adjust(millivolts / kMillivoltsPerVolt);
                });
  group.Add<CDoubleFormatProp>(tr("Amplitude"), adjustment.zoom, tr("Amplitude Calibration"))
      .OnPropertyChanged(Adjusts(source_, channel, &ChannelAdjustment::zoom));
  group.SetExpanded(false);
}

void CSbqUsbProperty::AddMath(PropertyItem& control) {
  const QString name = tr("Math");
  const SourceKey math = views_.GetMathKey();
  PropertyItem& group = control.AddGroup(name);
  AddCheckBox(group, name, views_.IsMathOn(), name, [this](bool on) { views_.SetMathOn(on); });
  AddCodeList(group, name, kMathOperations, math.kind, name,
              [this](SbqSourceKind operation) { views_.SetMathOperation(operation); });
  AddCodeList(group, tr("Source A"), kChannelNames, math.channel, tr("Source A"),
              [this](int channel) { views_.SetMathOperandA(channel); });
  AddCodeList(group, tr("Source B"), kChannelNames, math.operand, tr("Source B"),
              [this](int channel) { views_.SetMathOperandB(channel); });
  AddCodeList(group, tr("Probe"), kProbeFactors, views_.GetProbe(WaveTrace::kMath), tr("Set Probe Multiple"),
              [this](int factor) { views_.SetProbeMath(factor); });
}

void CSbqUsbProperty::AddManualControl() {
  PropertyItem& manual = Grid().AddGroup(tr("Manual Ctrl"));
  PropertyItem& group = manual.AddGroup(tr("Fixed Sample"));
  AddCheckBox(group, tr("Fixed Sample"), source_.IsRateFixed(), tr("Enalbe or not Fixed Sample"),
              [this](bool fixed) { source_.SetRateFixed(fixed); });
  std::vector<ListOption> rates;
  for (const std::uint32_t hz : source_.GetRateTable()) rates.push_back(RateOption(hz));
  group.Add<CComboBoxProp>(tr("Sample"), RateOption(source_.manual_rate()), rates, tr("Select Sample"))
      .OnPropertyChanged([this](const ListOption& rate) { source_.SetManualRate(rate.data.toUInt()); });
  manual.SetExpanded(false);
}

void CSbqUsbProperty::AddInterpolation() {
  const InterpolationSettings settings = calculation_.settings().interpolation;
  PropertyItem& group = Grid().AddGroup(tr("Interpolation"));
  AddCheckBox(group, tr("Auto Interpolation"), settings.enabled, tr("Enable or not auto interpolation"),
              [this](bool on) { calculation_.SetInterpolationEnabled(on); });
  group
      .Add<CSimBoundedNumberSubProp>(
          tr("Interpolation Frequency"), static_cast<int>(source_.interpolation_frequency()), kInterpolationFrequencies,
          tr("When the frequency of wave > = interpolation frequency, the automatic start interpolation"))
      .OnPropertyChanged([this](int hz) { source_.SetInterpolationFrequency(static_cast<std::uint32_t>(hz)); });
  const InterpolationMode mode = settings.mode == InterpolationMode::kSin ? settings.mode : InterpolationMode::kSpline;
  AddCodeList(group, tr("Interpolation Algorithm"), kInterpolationModes, mode, tr("Select Interpolation Algorithm"),
              [this](InterpolationMode picked) { calculation_.SetInterpolationMode(picked); });
  group.SetExpanded(false);
}

}  // namespace korvane::halvard
