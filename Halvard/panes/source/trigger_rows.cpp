#include "Halvard/panes/source/trigger_rows.h"

#include "panes/grid/rows.h"
#include "panes/message_box.h"
#include "platform/numbers.h"

namespace korvane::halvard {
namespace {

constexpr double kMillivoltsPerVolt = 1000;
constexpr IntRange kLevelsMv{-32768, 32767};
constexpr IntRange kFrontPercents{1, 99};

bool IsBetween(TriggerStyle style) {
  return style == TriggerStyle::kPositivePulseBetween || style == TriggerStyle::kNegativePulseBetween;
}

bool UsesPulseUp(TriggerStyle style) {
  return IsBetween(style) || style == TriggerStyle::kPositivePulseLonger || style == TriggerStyle::kNegativePulseLonger;
}

bool UsesPulseDown(TriggerStyle style) {
  return IsBetween(style) || style == TriggerStyle::kPositivePulseShorter ||
         style == TriggerStyle::kNegativePulseShorter;
}

/// Shows the source's setting, even one that the source no longer offers.
template <class Code, std::size_t N>
void ShowCode(CComboBoxProp& list, const std::array<NamedCode<Code>, N>& table, Code code, std::uint32_t offered) {
  list.SetOptions(OptionsOf(table));
  list.SelectData(CodeData(code));
  list.SetOptions(OptionsOf(OfferedCodes(table, offered)));
}

}  // namespace

TriggerRows::TriggerRows(PropertyGrid& grid, SourceWave& source, std::function<void(double)> level_changed)
    : grid_(grid), source_(source) {
  PropertyItem& group = grid.AddGroup(tr("Trigger"));
  AddLists(group);
  if (source_.HasPulseTrigger()) AddPulseWidths(group);
  if (source_.HasTriggerLevel()) {
    level_ = &AddSpinNumber(group, tr("Trigger Level"), 0, kLevelsMv,
                            tr("Set Trigger Level\nIf the trigger level to 0, and a bias input signal, according to "
                               "the trigger level for the trigger bias"),
                            [this, level_changed = std::move(level_changed)](int millivolts) {
                              source_.SetTriggerLevel(millivolts / kMillivoltsPerVolt);
                              level_changed(millivolts / kMillivoltsPerVolt);
                            });
  }
  if (source_.HasTriggerFrontPercent()) {
    front_percent_ =
        &AddSpinNumber(group, tr("Trigger Front Percent(%)"), 0, kFrontPercents,
                       tr("Set trigger front percent\n in the form of percent(memory depth is 100%)"),
                       [this](int percent) { source_.SetTriggerFrontPercent(static_cast<std::uint32_t>(percent)); });
  }
  if (source_.HasTriggerSensitivity()) AddSensitivity(group);
  if (source_.HasForceTrigger()) AddForce(group);
  Refresh();
}

void TriggerRows::AddLists(PropertyItem& group) {
  const TriggerParaInfo trigger = source_.trigger();
  mode_ = &AddCodeList(group, tr("Trigger Mode"), kTriggerModes, trigger.mode, tr("Set Trigger Mode"),
                       [this](TriggerMode mode) { source_.SetTriggerMode(mode); });
  channel_ = &AddCodeList(group, tr("Trigger Source"), kTriggerSources, trigger.source, tr("Set Trigger Source"),
                          [this](TriggerSource channel) {
                            source_.SetTriggerSource(channel);
                            Refresh();
                          });
  style_ = &AddCodeList(group, tr("Trigger Style"), kTriggerStyles, trigger.style, tr("Set Trigger Style"),
                        [this](TriggerStyle style) {
                          source_.SetTriggerStyle(style);
                          Refresh();
                        });
}

void TriggerRows::AddPulseWidths(PropertyItem& group) {
  const IntRange widths{static_cast<int>(source_.GetMinPulseWidthNs()), static_cast<int>(source_.GetMaxPulseWidthNs())};
  const auto add = [&](const QString& name, std::uint32_t ns) {
    return &AddSpinNumber(group, name, static_cast<int>(ns), widths, name, [this](int) { SendPulseWidths(); });
  };
  pulse_down_ = add(tr("Pulse Down(ns)"), source_.trigger().pulse_width_down_ns);
  pulse_up_ = add(tr("Pulse Up(ns)"), source_.trigger().pulse_width_up_ns);
}

/// Widths in the wrong order stay in their rows, so that the user can change one after the other.
void TriggerRows::SendPulseWidths() {
  const auto down = static_cast<std::uint32_t>(pulse_down_->Value());
  const auto up = static_cast<std::uint32_t>(pulse_up_->Value());
  if (IsBetween(source_.trigger().style) && up < down) {
    return ShowMessage(&grid_, tr("Pulse Up must larger than Pulse Down!"));
  }
  source_.SetTriggerPulseWidth(down, up);
}

void TriggerRows::AddSensitivity(PropertyItem& group) {
  const QString name = tr("Trigger Sensitivity(0-1.0)div");
  auto& row = group.Add<CDoubleFormatProp>(name, source_.trigger().sensitivity_div, name);
  row.SetRange(0, 1);
  row.OnPropertyChanged([this](double divisions) { source_.SetTriggerSensitivity(divisions); });
}

void TriggerRows::AddForce(PropertyItem& group) {
  auto& box = group.Add<CCheckBoxProp>(tr("Force"), false, tr("Force"));
  box.OnPropertyChanged([this, &box](bool) {
    source_.ForceTrigger();
    box.SetValue(false);
  });
}

void TriggerRows::Refresh() {
  const TriggerParaInfo trigger = source_.trigger();
  mode_->SelectData(CodeData(trigger.mode));
  ShowCode(*channel_, kTriggerSources, trigger.source, source_.GetTriggerSourceMask());
  ShowCode(*style_, kTriggerStyles, trigger.style, source_.GetTriggerStyleMask());
  if (pulse_down_) pulse_down_->SetVisible(UsesPulseDown(trigger.style));
  if (pulse_up_) pulse_up_->SetVisible(UsesPulseUp(trigger.style));
  if (level_) level_->SetValue(TruncateTolerant(trigger.level_volts * kMillivoltsPerVolt));
  if (front_percent_) front_percent_->SetValue(static_cast<int>(trigger.front_percent));
}

}  // namespace korvane::halvard
