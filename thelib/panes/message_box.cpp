#include "panes/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "panes/qt_text.h"

namespace korvane {
namespace {

using Button = QMessageBox::StandardButton;

bool Run(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& caption, Button accept,
         Button refuse = Button::NoButton) {
  // On the heap and guarded: the parent may be destroyed while the box is open, as when its board is unplugged.
  const QPointer box = new QMessageBox(icon, caption.isEmpty() ? QApplication::applicationName() : caption, text,
                                       accept | refuse, parent != nullptr ? parent->window() : nullptr);
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(refuse != Button::NoButton ? refuse : accept);
  const bool accepted = box->exec() == accept;
  delete box;
  return accepted;
}

}  // namespace

void ShowMessage(QWidget* parent, const QString& text, const QString& caption) {
  Run(parent, QMessageBox::Information, text, caption, Button::Ok);
}

void ShowWarning(QWidget* parent, const QString& text, const QString& caption) {
  Run(parent, QMessageBox::Warning, text, caption, Button::Ok);
}

bool AskYesNo(QWidget* parent, const QString& text, const QString& caption) {
  return Run(parent, QMessageBox::Question, text, caption, Button::Yes, Button::No);
}

bool AskOkCancel(QWidget* parent, const QString& text, const QString& caption) {
  return Run(parent, QMessageBox::Question, text, caption, Button::Ok, Button::Cancel);
}

bool ReportFailure(QWidget* parent, const Status& status) {
  if (!status) ShowWarning(parent, ToQString(status.Message()));
  return status.IsOk();
}

}  // namespace korvane
