#include "tests/support/qt/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "tests/support/qt/widgets.h"

namespace korvane::test {
namespace {

DialogScript* current_script = nullptr;

void Refuse(QDialog& dialog) {
  const auto* box = qobject_cast<QMessageBox*>(&dialog);
  ADD_FAILURE() << "unexpected dialog: " << (box != nullptr ? box->text() : dialog.windowTitle()).toStdString();
  dialog.done(QDialog::Rejected);
}

bool HasEnabledButton(const QDialog& dialog) {
  return std::ranges::any_of(dialog.findChildren<QAbstractButton*>(), &QAbstractButton::isEnabled);
}

class DialogWatcher : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = event->type() == QEvent::Show ? qobject_cast<QDialog*>(watched) : nullptr;

    if (dialog == nullptr || event->spontaneous() || !dialog->testAttribute(Qt::WA_ShowModal)) return false;
    QTimer::singleShot(0, this, [dialog = QPointer(dialog)] {
      // A progress window is modal too, but waits for nobody: it has no enabled button.
      if (!dialog || !dialog->isVisible() || !HasEnabledButton(*dialog)) return;
      current_script != nullptr ? current_script->Handle(*dialog) : Refuse(*dialog);
    });
    return false;
  }
};

}  // namespace

DialogScript::DialogScript() : outer_(std::exchange(current_script, this)) {}

DialogScript::~DialogScript() {
  current_script = outer_;
  EXPECT_TRUE(steps_.empty()) << "an expected dialog did not open";
  EXPECT_TRUE(answers_.empty()) << "an expected question was not asked";
}

void DialogScript::Then(std::function<void(QDialog&)> step) { steps_.push_back(std::move(step)); }

void DialogScript::ChooseFile(const std::filesystem::path& path, const QString& filter) {
  Then([path, filter](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(files, nullptr) << "no file dialog: " << dialog.windowTitle().toStdString();
    if (!filter.isEmpty()) {
      const QStringList filters = files->nameFilters().filter(filter);
      ASSERT_FALSE(filters.isEmpty()) << "no filter " << filter.toStdString();
      files->selectNameFilter(filters.first());
      emit files->filterSelected(filters.first());
    }
    Find<QLineEdit>(dialog, "fileNameEdit").setText(QString::fromStdString(path));
    dialog.accept();
  });
}

void DialogScript::Handle(QDialog& dialog) {
  if (passive_) return;
  if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
    messages_ << box->text();
    QAbstractButton* button = answers_.empty() ? nullptr : box->button(answers_.front());
    if (button != nullptr) answers_.pop_front();
    if (button == nullptr) button = box->defaultButton();
    (button != nullptr ? button : box->buttons().first())->click();
    return;
  }
  if (steps_.empty()) return Refuse(dialog);
  const auto step = std::move(steps_.front());
  steps_.pop_front();
  const QPointer guard(&dialog);
  try {
    step(dialog);
  } catch (const std::exception& error) {  // it must not unwind through Qt's event loop
    ADD_FAILURE() << error.what();
  }
  if (guard && dialog.isVisible()) dialog.reject();
}

void WatchForUnexpectedDialogs() { qApp->installEventFilter(new DialogWatcher(qApp)); }

}  // namespace korvane::test
