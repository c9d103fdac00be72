#include "Lumet/views/trigger_group.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "device/stored_values.h"
#include "panes/controls/unit_digit_edit.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "scope/panel/scope_panel.h"
#include "scope/setting_texts.h"

namespace korvane::lumet {
namespace {

constexpr double kLevelLimitMv = 100000;
constexpr double kMillivoltsPerVolt = 1000;
constexpr int kDefaultDownNs = 1000;
constexpr int kDefaultUpNs = 1500;
constexpr int kLowestWidthNs = 1000;
constexpr int kHighestWidthNs = 100'000'000;

template <typename Code, std::size_t N>
void Fill(QComboBox& list, const std::array<NamedCode<Code>, N>& table, std::uint32_t mask, Code selected) {
  const QSignalBlocker quiet(list);
  list.clear();
  for (const auto& entry : OfferedCodes(table, mask)) {
    list.addItem(ToQString(entry.name), static_cast<unsigned>(entry.code));
  }
  list.setCurrentIndex(std::max(0, list.findData(static_cast<unsigned>(selected))));
}

template <typename Code>
Code Selected(const QComboBox& list) {
  return static_cast<Code>(list.currentData().toUInt());
}

void SetRows(QGridLayout& grid, int first, int count, bool shown) {
  for (int row = first; row < first + count; ++row) {
    for (int column = 0; column < grid.columnCount(); ++column) {
      if (QLayoutItem* item = grid.itemAtPosition(row, column); item && item->widget()) {
        item->widget()->setVisible(shown);
      }
    }
  }
}

}  // namespace

TriggerGroup::TriggerGroup(ScopePanel& panel, std::function<void(double)> level_changed, QWidget* parent)
    : QGroupBox(tr("Trigger"), parent),
      panel_(panel),
      level_changed_(std::move(level_changed)),
      grid_(new QGridLayout(this)),
      mode_(new QComboBox),
      source_(new QComboBox),
      style_(new QComboBox),
      level_(new CComboxOwnDrawEdit(CComboxOwnDrawEdit::Kind::kVoltage, 2)),
      down_(new CComboxOwnDrawEdit(CComboxOwnDrawEdit::Kind::kTime, 3)),
      up_(new CComboxOwnDrawEdit(CComboxOwnDrawEdit::Kind::kTime, 3)),
      sensitivity_(new QLineEdit),
      front_percent_(new QLineEdit),
      force_(new QPushButton(tr("Force"))) {
  grid_->setContentsMargins(6, 4, 6, 4);
  grid_->setVerticalSpacing(5);
  int row = 0;
  const auto add = [&](const QString& label, QWidget* control, const QString& unit = {}) {
    grid_->addWidget(new QLabel(label), row, 0);
    grid_->addWidget(control, row, 1, 1, unit.isEmpty() ? 2 : 1);
    if (!unit.isEmpty()) grid_->addWidget(new QLabel(unit), row, 2);
    return row++;
  };
  mode_->setObjectName("trigger_mode");
  source_->setObjectName("trigger_source");
  style_->setObjectName("trigger_style");
  level_->setObjectName("trigger_level");
  down_->setObjectName("pulse_down");
  up_->setObjectName("pulse_up");
  sensitivity_->setObjectName("trigger_sensitivity");
  front_percent_->setObjectName("trigger_front_percent");
  add(tr("Trigger Mode"), mode_);
  add(tr("Trigger Source"), source_);
  add(tr("Trigger Style"), style_);
  add(tr("Trigger Level"), level_);
  pulse_row_ = add(tr("Pulse Down"), down_);
  add(tr("Pulse Up"), up_);
  sensitivity_row_ = add(tr("Trigger Sensitivity(0-1.0)"), sensitivity_, tr("div"));
  front_row_ = add(tr("Trigger Front Percent(1-99)"), front_percent_, tr("%"));
  grid_->addWidget(force_, row, 0, 1, 3, Qt::AlignHCenter);

  sensitivity_->setValidator(new QDoubleValidator(-100, 100, 3, sensitivity_));
  front_percent_->setValidator(new QIntValidator(-1000, 1000, front_percent_));
  level_->SetRange(-kLevelLimitMv, kLevelLimitMv, 1);
  level_->SetValue(0);
  for (CComboxOwnDrawEdit* edit : {down_, up_}) edit->SetRange(kLowestWidthNs, kHighestWidthNs, 1);
  down_->SetValue(kDefaultDownNs);
  up_->SetValue(kDefaultUpNs);

  connect(mode_, &QComboBox::activated, this, [this] { panel_.SetTriggerMode(Selected<TriggerMode>(*mode_)); });
  connect(source_, &QComboBox::activated, this, [this] {
    panel_.SetTriggerSource(Selected<TriggerSource>(*source_));
    emit SourceChanged();
  });
  connect(style_, &QComboBox::activated, this, [this] {
    panel_.SetTriggerStyle(Selected<TriggerStyle>(*style_));
    EnablePulseEdits();
  });
  connect(level_, &COwnDrawEdit::Changed, this, [this] {
    const double volts = panel_.SetTriggerLevel(level_->GetValue() / kMillivoltsPerVolt);
    level_changed_(volts);
  });
  connect(down_, &COwnDrawEdit::Changed, this, &TriggerGroup::ApplyPulseWidths);
  connect(up_, &COwnDrawEdit::Changed, this, &TriggerGroup::ApplyPulseWidths);
  connect(sensitivity_, &QLineEdit::editingFinished, this, &TriggerGroup::ApplySensitivity);
  connect(front_percent_, &QLineEdit::editingFinished, this, &TriggerGroup::ApplyFrontPercent);
  connect(force_, &QPushButton::clicked, this, [this] { panel_.ForceTrigger(); });
  // Wide enough for every row, also for those that only some boards show.
  setMinimumWidth(sizeHint().width());
  Refill();
}

void TriggerGroup::Refill() {
  const TriggerParaInfo trigger = panel_.trigger();
  const bool board = panel_.HasBoard();
  if (board) {
    Fill(*mode_, kTriggerModes, ~0U, trigger.mode);
    Fill(*style_, kTriggerStyles, panel_.GetTriggerStyleMask(), trigger.style);
    Fill(*source_, kTriggerSources, panel_.GetTriggerSourceMask(), trigger.source);
    if (panel_.HasPulseTrigger()) {
      for (CComboxOwnDrawEdit* edit : {down_, up_}) {
        edit->SetRange(panel_.GetMinPulseWidthNs(), panel_.GetMaxPulseWidthNs(), 1);
      }
      down_->SetValue(trigger.pulse_width_down_ns);
      up_->SetValue(trigger.pulse_width_up_ns);
    }
    sensitivity_->setText(QString::number(trigger.sensitivity_div, 'f', 2));
    front_percent_->setText(QString::number(trigger.front_percent));
  } else {
    for (QComboBox* list : {mode_, style_, source_}) list->clear();
  }
  for (QWidget* control : std::initializer_list<QWidget*>{mode_, style_, source_, level_}) control->setEnabled(board);
  sensitivity_->setEnabled(board && panel_.HasTriggerSensitivity());
  front_percent_->setEnabled(board && panel_.HasTriggerFrontPercent());
  force_->setEnabled(board && panel_.HasForceTrigger());
  Refresh();
  EnablePulseEdits();
  ShowRows();
}

void TriggerGroup::ShowRows() {
  const bool board = panel_.HasBoard();
  SetRows(*grid_, pulse_row_, 2, board && panel_.HasPulseTrigger());
  SetRows(*grid_, sensitivity_row_, 1, board && panel_.HasTriggerSensitivity());
  SetRows(*grid_, front_row_, 1, board && panel_.HasTriggerFrontPercent());
}

void TriggerGroup::Refresh() {
  if (!panel_.HasBoard()) return;
  const TriggerParaInfo trigger = panel_.trigger();
  mode_->setCurrentIndex(std::max(0, mode_->findData(static_cast<unsigned>(trigger.mode))));
  source_->setCurrentIndex(std::max(0, source_->findData(static_cast<unsigned>(trigger.source))));
  ShowLevel(trigger.level_volts);
}

void TriggerGroup::ShowLevel(double volts) {
  // While the user types a level, the digits are theirs: the board's level would move the caret's place value.
  if (!level_->hasFocus()) level_->SetValue(volts * kMillivoltsPerVolt);
}

void TriggerGroup::SetLevelRange(int probe_factor) {
  level_->SetRange(-kLevelLimitMv * probe_factor, kLevelLimitMv * probe_factor, 1);
}

void TriggerGroup::EnablePulseEdits() {
  const PulseWidthUse use =
      panel_.HasBoard() && panel_.HasPulseTrigger() ? PulseWidthsOf(panel_.trigger().style) : PulseWidthUse{};
  up_->setEnabled(use.up);
  down_->setEnabled(use.down);
}

void TriggerGroup::ApplyPulseWidths() {
  const TriggerParaInfo old = panel_.trigger();
  const std::vector<std::string> refusals = panel_.SetTriggerPulseWidths(static_cast<std::uint32_t>(down_->GetValue()),
                                                                         static_cast<std::uint32_t>(up_->GetValue()));
  if (refusals.empty()) return;
  down_->SetValue(old.pulse_width_down_ns);
  up_->SetValue(old.pulse_width_up_ns);
  for (const std::string& message : refusals) ShowWarning(this, ToQString(message));
}

void TriggerGroup::ApplySensitivity() {
  bool ok = false;
  const double wanted = sensitivity_->text().toDouble(&ok);
  const double held = panel_.SetTriggerSensitivity(ok ? wanted : 0);
  if (!ok || held != wanted) sensitivity_->setText(QString::number(held, 'f', 2));
}

void TriggerGroup::ApplyFrontPercent() {
  bool ok = false;
  const int wanted = front_percent_->text().toInt(&ok);
  const auto clamped = static_cast<std::uint32_t>(
      std::clamp(ok ? wanted : 50, static_cast<int>(kLowestFrontPercent), static_cast<int>(kHighestFrontPercent)));
  const std::uint32_t held = panel_.SetTriggerFrontPercent(clamped);
  if (!ok || static_cast<int>(held) != wanted) front_percent_->setText(QString::number(held));
}

}  // namespace korvane::lumet
