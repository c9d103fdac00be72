#pragma once

#include <QComboBox>
#include <QLineEdit>

#include "tests/support/qt/widgets.h"

/// The fields of a dialog, by their labels.
namespace korvane::test {

inline QLineEdit& Edit(const QWidget& parent, const QString& label) { return Find<QLineEdit>(parent, label); }
inline QComboBox& List(const QWidget& parent, const QString& label = {}) { return Find<QComboBox>(parent, label); }

inline QStringList Entries(const QComboBox& list) {
  QStringList texts;
  for (int row = 0; row < list.count(); ++row) texts << list.itemText(row);
  return texts;
}

}  // namespace korvane::test
