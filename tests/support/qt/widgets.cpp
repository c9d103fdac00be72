#include "tests/support/qt/widgets.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>

#include "tests/support/wait.h"

namespace korvane::test {
namespace {

QString Plain(const QString& text) { return text.section('\t', 0, 0).remove('&'); }

}  // namespace

QAbstractButton& FindButton(const QWidget& parent, const QString& text) {
  QAbstractButton* hidden = nullptr;
  for (auto* button : parent.findChildren<QAbstractButton*>()) {
    if (Plain(button->text()) != text) continue;
    if (button->isVisibleTo(&parent)) return *button;
    hidden = button;
  }
  if (hidden == nullptr) throw std::runtime_error("no button \"" + text.toStdString() + '"');
  return *hidden;
}

QAction& FindAction(const QWidget& parent, const QString& text) {
  for (auto* action : parent.findChildren<QAction*>()) {
    if (action->menu() == nullptr && (Plain(action->text()) == text || action->objectName() == text)) return *action;
  }
  throw std::runtime_error("no action \"" + text.toStdString() + '"');
}

void Show(QWidget& window) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(WaitFor([&] { return window.isActiveWindow(); }));
}

void Click(QAbstractButton& button) {
  EXPECT_TRUE(button.isEnabled()) << button.text().toStdString() << " is disabled";
  // A stretched check box or radio button reacts only on its mark and its text.
  const bool has_mark = qobject_cast<QCheckBox*>(&button) != nullptr || qobject_cast<QRadioButton*>(&button) != nullptr;
  QTest::mouseClick(&button, Qt::LeftButton, {}, has_mark ? QPoint(6, button.height() / 2) : button.rect().center());
}

void Trigger(const QWidget& parent, const QString& text) {
  QAction& action = FindAction(parent, text);
  ASSERT_TRUE(WaitFor([&] { return action.isEnabled(); })) << text.toStdString() << " is disabled";
  action.trigger();
}

void Choose(QComboBox& box, const QString& text) {
  ASSERT_TRUE(box.isEnabled());
  box.showPopup();
  const int row = box.findText(text);
  if (row < 0) {
    box.hidePopup();
    throw std::runtime_error("no entry \"" + text.toStdString() + '"');
  }
  box.view()->setCurrentIndex(box.model()->index(row, 0));
  QTest::keyClick(box.view(), Qt::Key_Return);
}

void Type(QWidget& field, const QString& text, Qt::Key last_key) {
  ASSERT_TRUE(field.isEnabled());
  if (!field.isActiveWindow()) Show(*field.window());
  field.setFocus();
  QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
  text.isEmpty() ? QTest::keyClick(&field, Qt::Key_Delete) : QTest::keyClicks(&field, text);
  QTest::keyClick(&field, last_key);
}

void Wheel(QWidget& widget, QPoint position, int steps, Qt::KeyboardModifiers modifiers) {
  QWheelEvent event(position, widget.mapToGlobal(position), {}, {0, steps * QWheelEvent::DefaultDeltasPerStep},
                    Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &event);
}

void Drag(QWidget& widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
  constexpr int kSteps = 4;
  QTest::mousePress(&widget, Qt::LeftButton, modifiers, from);
  for (int step = 1; step <= kSteps; ++step) {
    const QPoint point = from + (to - from) * step / kSteps;
    QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&widget, &move);
  }
  QTest::mouseRelease(&widget, Qt::LeftButton, modifiers, to);
}

}  // namespace korvane::test
