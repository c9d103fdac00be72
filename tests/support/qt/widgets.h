#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QString>
#include <QWidget>
#include <ostream>
#include <stdexcept>

/// Lets GoogleTest print texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

/// Finding widgets as a user does, and working them with real input events. What cannot be found ends the test.
namespace korvane::test {

/// The descendant of this type with this object name, or the first of the type.
template <typename T>
T& Find(const QObject& parent, const QString& name = {}) {
  for (QObject* child : parent.findChildren<QObject*>()) {
    T* found = dynamic_cast<T*>(child);
    if (found != nullptr && (name.isEmpty() || child->objectName() == name)) return *found;
  }
  throw std::runtime_error(std::string("no ") + typeid(T).name() + " named \"" + name.toStdString() + '"');
}

/// The button, check box or radio button with this text, without its '&'. A visible one is preferred.
QAbstractButton& FindButton(const QWidget& parent, const QString& text);
/// The action with this text, without its '&', or with this object name.
QAction& FindAction(const QWidget& parent, const QString& text);

/// Shows a window, makes it the active one and waits for both.
void Show(QWidget& window);
void Click(QAbstractButton& button);
inline void Click(const QWidget& parent, const QString& text) { Click(FindButton(parent, text)); }
/// Chooses a command, which must be enabled.
void Trigger(const QWidget& parent, const QString& text);
/// Picks the entry with this text from the open list.
void Choose(QComboBox& box, const QString& text);
/// Replaces the text of a field by typing, and ends with `last_key`.
void Type(QWidget& field, const QString& text, Qt::Key last_key = Qt::Key_Tab);
void Wheel(QWidget& widget, QPoint position, int steps, Qt::KeyboardModifiers modifiers = {});
/// Presses the left button at `from`, moves in a few steps and releases at `to`.
void Drag(QWidget& widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {});

}  // namespace korvane::test
