#include "Halvard/panes/source/board_set.h"

#include "boardui/channel_rows.h"
#include "panes/grid/rows.h"
#include "panes/message_box.h"
#include "scope/panel/scope_panel.h"
#include "scope/setting_texts.h"
#include "scope/views/views_mng.h"

namespace korvane::halvard {
namespace {

constexpr IntRange kInterpolationFrequencies{0, 1'000'000'000};

constexpr auto kInterpolationModes = std::to_array<NamedCode<InterpolationMode>>(
    {{InterpolationMode::kSin, "Sin"}, {InterpolationMode::kSpline, "Spline"}});

}  // namespace

CSbqUsbProperty::CSbqUsbProperty(ScopePanel& panel, CSbqViewsMng& views) : panel_(panel), views_(views) {
  PropertyItem& control = Grid().AddGroup(tr("Channel Control"));
  AddChannel(control, kChannel1);
  if (panel_.ChannelCount() > 1) {
    AddChannel(control, kChannel2);
    AddMath(control);
  }
  trigger_.emplace(Grid(), panel_, [this](double volts) { views_.SetViewsTimeValue(volts); });
  AddManualControl();
  AddInterpolation();
  channel_stops_ = panel_.OnChannelsStopped([this] { show_channels_.Request(); });
}

bool CSbqUsbProperty::CanClose() {
  if (!IsRunning()) return true;
  ShowMessage(&Widget(), tr("Please close the usb device, then try again!"));
  return false;
}

bool CSbqUsbProperty::IsRunning() const { return panel_.IsRunning(); }

void CSbqUsbProperty::TogglePause() { panel_.TogglePause(); }

bool CSbqUsbProperty::IsPaused() const { return panel_.IsPaused(); }

void CSbqUsbProperty::AutoDetect() { panel_.StartAutoSetup(); }

// The source ends a run itself after it has lost too many blocks, and the board may be lost: the box must not wait for
// a click to show it, or that click would only untick it. A board that is still there is the one to blame, and the user
// is told, since the picture only stops.
void CSbqUsbProperty::ShowChannelsOn() {
  bool stopped_unasked = false;
  for (const int channel : {kChannel1, kChannel2}) {
    CCheckBoxProp* box = run_boxes_[channel - 1];
    if (box == nullptr) continue;
    const bool on = panel_.IsChannelOn(channel);
    stopped_unasked |= box->Value() && !on;
    box->SetValue(on);
  }
  if (stopped_unasked && panel_.IsBoardStillThere()) ShowMessage(&Widget(), ToQString(kBoardSentNoSamplesText));
}

bool CSbqUsbProperty::StartChannel(int channel) {
  const std::vector<std::string> refusals = panel_.OpenChannel(channel);
  for (const std::string& message : refusals) ShowMessage(&Widget(), ToQString(message));
  return refusals.empty();
}

void CSbqUsbProperty::AddChannel(PropertyItem& control, int channel) {
  const QString name = ToQString(TextOf(kChannelNames, channel));
  const auto show_probe =
      std::bind_front(channel == kChannel1 ? &CSbqViewsMng::SetProbeCh1 : &CSbqViewsMng::SetProbeCh2, &views_);
  const ChannelAdjustment adjustment = panel_.adjustment(channel);
  PropertyItem& group = control.AddGroup(name);

  auto& run = group.Add<CCheckBoxProp>(name, false, tr("Control %1").arg(name));
  run_boxes_[channel - 1] = &run;
  run.OnPropertyChanged(
      [this, &run, channel](bool on) { on ? run.SetValue(StartChannel(channel)) : panel_.CloseChannel(channel); });

  show_probe(adjustment.probe_factor);
  ChannelRows::AddProbe(group, adjustment.probe_factor, [this, show_probe, channel](int factor) {
    show_probe(factor);
    panel_.SetProbe(channel, factor);
    Refresh();
  });
  if (panel_.HasCoupling()) {
    ChannelRows::AddCoupling(group, name, adjustment.ac_coupled,
                             [this, channel](bool ac) { panel_.SetCoupling(channel, ac); });
  }
  ChannelRows::AddInvert(group, adjustment.invert, [this, channel](bool invert) { panel_.SetInvert(channel, invert); });
  ChannelRows::AddSmooth(group, panel_.IsSmoothed(channel),
                         [this, channel](bool on) { panel_.SetSmoothing(channel, on); });
  if (panel_.HasCalibration()) {
    ChannelRows::AddCalibration(
        group, adjustment, [this, channel](double volts) { panel_.SetBias(channel, volts); },
        [this, channel](double zoom) { panel_.SetZoom(channel, zoom); });
  }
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
  ChannelRows::AddProbe(group, views_.GetProbe(WaveTrace::kMath), [this](int factor) { views_.SetProbeMath(factor); });
}

void CSbqUsbProperty::AddManualControl() {
  PropertyItem& manual = Grid().AddGroup(tr("Manual Ctrl"));
  PropertyItem& group = manual.AddGroup(tr("Fixed Sample"));
  AddCheckBox(group, tr("Fixed Sample"), panel_.IsRateFixed(), tr("Enalbe or not Fixed Sample"),
              [this](bool fixed) { panel_.SetRateFixed(fixed); });
  std::vector<ListOption> rates;
  for (const std::uint32_t hz : panel_.GetRateTable()) rates.push_back(RateOption(hz));
  group.Add<CComboBoxProp>(tr("Sample"), RateOption(panel_.manual_rate()), rates, tr("Select Sample"))
      .OnPropertyChanged([this](const ListOption& rate) { panel_.SetManualRate(rate.data.toUInt()); });
  manual.SetExpanded(false);
}

void CSbqUsbProperty::AddInterpolation() {
  const InterpolationSettings settings = panel_.interpolation();
  PropertyItem& group = Grid().AddGroup(tr("Interpolation"));
  AddCheckBox(group, tr("Auto Interpolation"), settings.enabled, tr("Enable or not auto interpolation"),
              [this](bool on) { panel_.SetInterpolationEnabled(on); });
  group
      .Add<CSimBoundedNumberSubProp>(
          tr("Interpolation Frequency"), static_cast<int>(panel_.interpolation_frequency()), kInterpolationFrequencies,
          tr("When the frequency of wave > = interpolation frequency, the automatic start interpolation"))
      .OnPropertyChanged([this](int hz) { panel_.SetInterpolationFrequency(static_cast<std::uint32_t>(hz)); });
  const InterpolationMode mode = settings.mode == InterpolationMode::kSin ? settings.mode : InterpolationMode::kSpline;
  AddCodeList(group, tr("Interpolation Algorithm"), kInterpolationModes, mode, tr("Select Interpolation Algorithm"),
              [this](InterpolationMode picked) { panel_.SetInterpolationMode(picked); });
  group.SetExpanded(false);
}

}  // namespace korvane::halvard
