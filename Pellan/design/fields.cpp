#include "Pellan/design/fields.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "panes/message_box.h"
#include "panes/qt_text.h"

namespace korvane::pellan {
namespace {

// A place is a label, a field and a unit.
constexpr int kColumnsPerPlace = 3;
// In characters.
constexpr int kLabelWidth = 8;
constexpr int kFieldWidth = 17;
constexpr int kUnitWidth = 5;

NumericEdit* NewEdit(const char* name, const NumericEdit::Format& format, double value) {
  auto* edit = new NumericEdit(format, value);
  edit->setObjectName(name);
  edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);  // like the lists among which it stands
  return edit;
}

}  // namespace

NumericEdit* NewIntegerEdit(const char* name, std::int32_t value) { return NewEdit(name, {}, value); }

NumericEdit* NewRealEdit(const char* name, double value) { return NewEdit(name, NumericEdit::kAnyNumber, value); }

bool CheckNumbers(QWidget& form) {
  return std::ranges::all_of(form.findChildren<NumericEdit*>(), &NumericEdit::Commit);
}

EnumBox<BandType>* NewBandBox(BandType band) {
  const QStringList texts{FieldGroup::tr("Lowpass"), FieldGroup::tr("Highpass"), FieldGroup::tr("Bandpass"),
                          FieldGroup::tr("Bandstop")};
  return new EnumBox("band", texts, band);
}

EnumBox<WindowType>* NewWindowBox(WindowType window) {
  QStringList names;
  for (int type = 0; type < kWindowTypeCount; ++type) names << ToQString(WindowName(static_cast<WindowType>(type)));
  return new EnumBox("window", names, window);
}

FieldGroup::FieldGroup(const QString& title) : QGroupBox(title), grid_(new QGridLayout(this)) {
  grid_->setAlignment(Qt::AlignTop);
}

void FieldGroup::Add(const QString& label, QWidget* field, const QString& unit) {
  ++row_;
  Place(0, label, field, unit);
}

void FieldGroup::AddBeside(const QString& label, QWidget* field, const QString& unit) {
  Place(kColumnsPerPlace, label, field, unit);
}

void FieldGroup::AddWide(const QString& label, QWidget* field) {
  grid_->addWidget(new QLabel(label), ++row_, 0);
  grid_->addWidget(field, row_, 1, 1, 2 * kColumnsPerPlace - 2);
}

void FieldGroup::Place(int column, const QString& label, QWidget* field, const QString& unit) {
  const Texts texts{new QLabel(label), new QLabel(unit)};
  texts.label->setBuddy(field);
  texts_[field] = texts;
  grid_->addWidget(texts.label, row_, column);
  grid_->addWidget(field, row_, column + 1);
  grid_->addWidget(texts.unit, row_, column + 2);

  // The columns keep their widths, so that nothing moves when labels change and fields are hidden.
  const int character = fontMetrics().averageCharWidth();
  field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  grid_->setColumnMinimumWidth(column, kLabelWidth * character);
  grid_->setColumnMinimumWidth(column + 1, kFieldWidth * character);
  grid_->setColumnMinimumWidth(column + 2, kUnitWidth * character);
  grid_->setColumnStretch(column + 1, 1);
}

void FieldGroup::SetLabel(QWidget* field, const QString& label) {
  const Texts& texts = texts_.at(field);
  texts.label->setText(label);
  texts.unit->setVisible(!label.isEmpty());
  field->setVisible(!label.isEmpty());
}

QDialogButtonBox* NewDialogButtons(QDialog& dialog, const QString& accept_text) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(accept_text);
  buttons->button(QDialogButtonBox::Cancel)->setText(FieldGroup::tr("Cancle"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

bool ReportDesign(QWidget* parent, const Status& status) {
  if (!status) ShowWarning(parent, FieldGroup::tr("Design Filter Failed!") + "\n\n" + ToQString(status.Message()));
  return status.IsOk();
}

}  // namespace korvane::pellan
