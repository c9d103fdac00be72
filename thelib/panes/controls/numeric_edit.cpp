#include "panes/controls/numeric_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <algorithm>

#include "panes/message_box.h"
#include "panes/ui_thread.h"
#include "platform/numbers.h"

namespace korvane {

NumericEdit::NumericEdit(const Format& format, double value, QWidget* parent) : QLineEdit(parent), format_(format) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetValue(value);
  connect(this, &QLineEdit::textEdited, this, [this] {
    editing_ = true;
    if (Complaint().isEmpty()) Take(*NumberInRange());
  });
}

void NumericEdit::SetDecimals(int decimals) {
  format_.decimals = decimals;
  SetValue(value_);
}

void NumericEdit::SetRange(double minimum, double maximum) {
  format_.minimum = minimum;
  format_.maximum = maximum;
}

void NumericEdit::SetValue(double value) {
  value_ = value_before_editing_ = value;
  editing_ = false;
  setText(TextOf(value));
}

QString NumericEdit::TextOf(double value) const {
  return QString::number(value, 'f',
                         format_.decimals == kAnyDecimals ? QLocale::FloatingPointShortest : format_.decimals);
}

std::optional<double> NumericEdit::NumberInRange() const {
  const std::optional<double> typed = ParseNumber<double>(text().toStdString());
  if (!typed || *typed < format_.minimum || *typed > format_.maximum) return std::nullopt;
  if (format_.decimals == 0 && *typed != std::trunc(*typed)) return std::nullopt;
  return TextOf(*typed).toDouble();
}

QString NumericEdit::Complaint() const {
  if (const std::optional<double> number = NumberInRange()) return rule_ ? rule_(*number) : QString();
  if (format_.minimum == kAnyNumber.minimum && format_.maximum == kAnyNumber.maximum) return tr("Enter a number.");
  // The limits of the type tell the user nothing.
  if (format_.decimals == 0 && format_.minimum == Format{}.minimum && format_.maximum == Format{}.maximum) {
    return tr("Enter a whole number.");
  }
  const QString request =
      format_.decimals == 0 ? tr("Enter a whole number between %1 and %2.") : tr("Enter a number between %1 and %2.");
  return request.arg(TextOf(format_.minimum), TextOf(format_.maximum));
}

void NumericEdit::Take(double value) {
  if (std::exchange(value_, value) != value) emit Changed();
}

bool NumericEdit::Commit() {
  if (!editing_) return true;
  const QString complaint = Complaint();
  if (!complaint.isEmpty()) Take(value_before_editing_);
  SetValue(value_);
  if (complaint.isEmpty()) {
    emit Committed();
  } else if (isVisible()) {
    ShowWarning(this, complaint);
    setFocus();
    selectAll();
  }
  return complaint.isEmpty();
}

bool NumericEdit::CommitAll(std::initializer_list<NumericEdit*> edits) {
  return std::ranges::all_of(edits, &NumericEdit::Commit);
}

void NumericEdit::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // A bad entry keeps the key from the dialog's default button.
  if (!enter || Commit()) QLineEdit::keyPressEvent(event);
}

void NumericEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!editing_ || event->reason() == Qt::PopupFocusReason) return;
  if (Complaint().isEmpty()) {
    Commit();
    return;
  }
  const QWidget* next = QApplication::focusWidget();
  if (isVisible() && (event->reason() == Qt::ActiveWindowFocusReason || qobject_cast<const QPushButton*>(next))) return;
  // No message box in the middle of a change of focus.
  PostToUi(this, [this] { Commit(); });
}

}  // namespace korvane
