#include "WindowFeature/entry_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <algorithm>
#include <array>

#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "platform/numbers.h"

namespace korvane::window {
namespace {

constexpr int kDefaultLength = 64;
constexpr int kMaxLength = 499;

// In pixels.
constexpr QMargins kMargins(24, 12, 24, 12);
constexpr int kLabelGap = 15;
constexpr int kRowGap = 8;
constexpr int kFieldWidth = 180;

struct ParameterRule {
  WindowType type;
  double initial;
  bool (*accepts)(double);
  const char* refusal;
};

constexpr std::array<ParameterRule, 4> kParameterRules = {{
    {WindowType::kTukey, 0.5, [](double ratio) { return ratio >= 0 && ratio <= 1; },
     QT_TRANSLATE_NOOP("korvane::window::EntryForm", "Note: tukey windows should meet the parameters 0~1.0")},
    {WindowType::kKaiser, 2.5, [](double beta) { return beta >= 0; },
     QT_TRANSLATE_NOOP("korvane::window::EntryForm", "Note: kaiser window parameters should meet the >=0")},
    {WindowType::kGauss, 2.5, [](double alpha) { return alpha >= 2; },
     QT_TRANSLATE_NOOP("korvane::window::EntryForm", "Note: gauss window parameters should meet the >=2")},
    {WindowType::kDolphChebyshev, 30, [](double attenuation_db) { return attenuation_db > 0; },
     QT_TRANSLATE_NOOP("korvane::window::EntryForm", "Note: dolph_chebyshev window parameters should satisfy >0")},
}};

/// Null for a type without a parameter.
const ParameterRule* RuleOf(WindowType type) {
  const auto found = std::ranges::find(kParameterRules, type, &ParameterRule::type);
  return found != kParameterRules.end() ? &*found : nullptr;
}

std::optional<double> NumberIn(const QLineEdit& field) { return ParseNumber<double>(field.text().toStdString()); }

}  // namespace

EntryForm::EntryForm()
    : QGroupBox(tr("New window info")),
      name_(new QLineEdit),
      type_(new QComboBox),
      length_(new QLineEdit(QString::number(kDefaultLength))),
      parameter_(new QLineEdit) {
  for (int index = 0; index < kWindowTypeCount; ++index) {
    type_->addItem(ToQString(WindowName(static_cast<WindowType>(index))));
  }
  type_->setMaxVisibleItems(kWindowTypeCount);
  ResetParameter();

  auto* rows = new QFormLayout(this);
  rows->setContentsMargins(kMargins);
  rows->setHorizontalSpacing(kLabelGap);
  rows->setVerticalSpacing(kRowGap);
  rows->setLabelAlignment(Qt::AlignRight);
  rows->setFormAlignment(Qt::AlignCenter);
  const auto add_row = [rows](const QString& label, QWidget* field, const char* object_name) {
    field->setObjectName(object_name);
    field->setMinimumWidth(kFieldWidth);
    rows->addRow(label, field);
  };
  add_row(tr("Name"), name_, "name");
  add_row(tr("Window Style"), type_, "type");
  add_row(tr("Length"), length_, "length");
  add_row(tr("Parameter"), parameter_, "parameter");

  connect(type_, &QComboBox::currentIndexChanged, this, &EntryForm::ResetParameter);
  connect(type_, &QComboBox::currentIndexChanged, this, &EntryForm::TypeChanged);
  // Queued, so that no message box opens in the middle of a change of focus.
  connect(length_, &QLineEdit::editingFinished, this, &EntryForm::ValidateLength, Qt::QueuedConnection);
  connect(parameter_, &QLineEdit::editingFinished, this, &EntryForm::ValidateParameter, Qt::QueuedConnection);
}

WindowType EntryForm::type() const { return static_cast<WindowType>(type_->currentIndex()); }

void EntryForm::SetName(const std::string& name) { name_->setText(ToQString(name)); }

std::optional<CurveEntries> EntryForm::Read() {
  const std::optional<int> length = ValidateLength();
  const std::optional<double> parameter = length ? ValidateParameter() : std::nullopt;
  if (!parameter) return std::nullopt;
  return CurveEntries{name_->text().toStdString(), type(), *length, *parameter};
}

void EntryForm::ResetParameter() {
  const ParameterRule* rule = RuleOf(type());
  parameter_->setText(QString::number(rule != nullptr ? rule->initial : 0));
  parameter_->setEnabled(rule != nullptr);
}

std::optional<int> EntryForm::ValidateLength() {
  const std::optional<double> length = NumberIn(*length_);
  if (!length || *length != std::trunc(*length)) return Refuse(*length_, tr("The length must be a whole number."));
  if (*length >= 1 && *length <= kMaxLength) return static_cast<int>(*length);
  return Refuse(*length_, tr("Note: You should satisfy 0 <N <500"), kDefaultLength);
}

std::optional<double> EntryForm::ValidateParameter() {
  const std::optional<double> parameter = NumberIn(*parameter_);
  if (!parameter) return Refuse(*parameter_, tr("The parameter must be a number, such as 2.5."));
  const ParameterRule* rule = RuleOf(type());
  if (rule == nullptr || rule->accepts(*parameter)) return parameter;
  return Refuse(*parameter_, tr(rule->refusal), rule->initial);
}

std::nullopt_t EntryForm::Refuse(QLineEdit& field, const QString& message, std::optional<double> replacement) {
  // The message box takes the focus from the field, and so does closing the window. Neither is worth a message.
  if (refusing_ || !isVisible()) return std::nullopt;
  const QScopedValueRollback guard(refusing_, true);
  ShowWarning(this, message);
  if (replacement) field.setText(QString::number(*replacement));
  field.setFocus();
  field.selectAll();
  return std::nullopt;
}

}  // namespace korvane::window
