#include "Halvard/panes/source/trigger_rows.h"

#include "device/stored_values.h"
#include "panes/grid/rows.h"
#include "panes/message_box.h"
#include "platform/numbers.h"
#include "scope/panel/scope_panel.h"

namespace korvane::halvard {
namespace {

constexpr double kMillivoltsPerVolt = 1000;
constexpr IntRange kLevelsMv{-32768, 32767};
constexpr IntRange kFrontPercents{static_cast<int>(kLowestFrontPercent), static_cast<int>(kHighestFrontPercent)};

/// Shows the source's setting, even one that the source no longer offers.
template <class Code, std::size_t N>
void ShowCode(CComboBoxProp& list, const std::array<NamedCode<Code>, N>& table, Code code, std::uint32_t offered) {
  list.SetOptions(OptionsOf(table));
  list.SelectData(CodeData(code));
  list.SetOptions(OptionsOf(OfferedCodes(table, offered)));
}

}  // namespace

TriggerRows::TriggerRows(PropertyGrid& grid, ScopePanel& panel, std::function<void(double)> level_changed)
    : grid_(grid), panel_(panel) {
  PropertyItem& group = grid.AddGroup(tr("Trigger"));
  AddLists(group);
  if (panel_.HasPulseTrigger()) AddPulseWidths(group);
  if (panel_.HasTriggerLevel()) {
    level_ = &AddSpinNumber(group, tr("Trigger Level"), 0, kLevelsMv,
                            tr("Set Trigger Level\nIf the trigger level to 0, and a bias input signal, according to "
                               "the trigger level for the trigger bias"),
                            [this, level_changed = std::move(level_changed)](int millivolts) {
                              panel_.SetTriggerLevel(millivolts / kMillivoltsPerVolt);
                              level_changed(millivolts / kMillivoltsPerVolt);
                            });
  }
  if (panel_.HasTriggerFrontPercent()) {
    front_percent_ =
        &AddSpinNumber(group, tr("Trigger Front Percent(%)"), 0, kFrontPercents,
                       tr("Set trigger front percent\n in the form of percent(memory depth is 100%)"),
                       [this](int percent) { panel_.SetTriggerFrontPercent(static_cast<std::uint32_t>(percent)); });
  }
  if (panel_.HasTriggerSensitivity()) AddSensitivity(group);
  if (panel_.HasForceTrigger()) AddForce(group);
  Refresh();
}

void TriggerRows::AddLists(PropertyItem& group) {
  const TriggerParaInfo trigger = panel_.trigger();
  mode_ = &AddCodeList(group, tr("Trigger Mode"), kTriggerModes, trigger.mode, tr("Set Trigger Mode"),
                       [this](TriggerMode mode) { panel_.SetTriggerMode(mode); });
  channel_ = &AddCodeList(group, tr("Trigger Source"), kTriggerSources, trigger.source, tr("Set Trigger Source"),
                          [this](TriggerSource channel) {
                            panel_.SetTriggerSource(channel);
                            Refresh();
                          });
  style_ = &AddCodeList(group, tr("Trigger Style"), kTriggerStyles, trigger.style, tr("Set Trigger Style"),
                        [this](TriggerStyle style) {
                          panel_.SetTriggerStyle(style);
                          Refresh();
                        });
}

void TriggerRows::AddPulseWidths(PropertyItem& group) {
  const IntRange widths{static_cast<int>(panel_.GetMinPulseWidthNs()), static_cast<int>(panel_.GetMaxPulseWidthNs())};
  const auto add = [&](const QString& name, std::uint32_t ns) {
    return &AddSpinNumber(group, name, static_cast<int>(ns), widths, name, [this](int) { SendPulseWidths(); });
  };
  pulse_down_ = add(tr("Pulse Down(ns)"), panel_.trigger().pulse_width_down_ns);
  pulse_up_ = add(tr("Pulse Up(ns)"), panel_.trigger().pulse_width_up_ns);
}

/// Widths in the wrong order stay in their rows, so that the user can change one after the other.
void TriggerRows::SendPulseWidths() {
  const auto down = static_cast<std::uint32_t>(pulse_down_->Value());
  const auto up = static_cast<std::uint32_t>(pulse_up_->Value());
  for (const std::string& refusal : panel_.SetTriggerPulseWidths(down, up)) ShowMessage(&grid_, ToQString(refusal));
}

void TriggerRows::AddSensitivity(PropertyItem& group) {
  const QString name = tr("Trigger Sensitivity(0-1.0)div");
  auto& row = group.Add<CDoubleFormatProp>(name, panel_.trigger().sensitivity_div, name);
  row.SetRange(0, 1);
  row.OnPropertyChanged([this](double divisions) { panel_.SetTriggerSensitivity(divisions); });
}

void TriggerRows::AddForce(PropertyItem& group) {
  auto& box = group.Add<CCheckBoxProp>(tr("Force"), false, tr("Force"));
  box.OnPropertyChanged([this, &box](bool) {
    panel_.ForceTrigger();
    box.SetValue(false);
  });
}

void TriggerRows::Refresh() {
  const TriggerParaInfo trigger = panel_.trigger();
  mode_->SelectData(CodeData(trigger.mode));
  ShowCode(*channel_, kTriggerSources, trigger.source, panel_.GetTriggerSourceMask());
  ShowCode(*style_, kTriggerStyles, trigger.style, panel_.GetTriggerStyleMask());
  const PulseWidthUse pulse_widths = PulseWidthsOf(trigger.style);
  if (pulse_down_) pulse_down_->SetVisible(pulse_widths.down);
  if (pulse_up_) pulse_up_->SetVisible(pulse_widths.up);
  if (level_) level_->SetValue(TruncateTolerant(trigger.level_volts * kMillivoltsPerVolt));
  if (front_percent_) front_percent_->SetValue(static_cast<int>(trigger.front_percent));
}

}  // namespace korvane::halvard
