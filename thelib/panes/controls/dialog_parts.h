#pragma once

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <functional>

#include "panes/qt_text.h"

/// The pieces from which dialogs are put together.
namespace korvane {

/// A titled box at the end of `parent`, and the form that fills it.
QFormLayout* AddFormGroup(QBoxLayout& parent, const QString& title);

/// Adds a row to a form. The field takes the label as its object name and accessible name.
template <typename Field>
Field* AddField(QFormLayout& form, const QString& label, Field* field) {
  field->setObjectName(label);
  field->setAccessibleName(label);
  form.addRow(label, field);
  return field;
}

/// Enables or disables a field of a form together with its label.
void EnableField(QWidget& field, bool enabled);
/// Enables or disables only the label of a field, for a field that enables its own parts.
void EnableLabelOf(QWidget& field, bool enabled);

/// Gives all labels of the forms in `parent` one width, so that the fields of its groups line up.
void AlignFields(QWidget& parent);

/// A button that Enter does not press.
QPushButton* CreateButton(const QString& text, std::function<void()> on_click);

/// A list of the names of a table of `NamedCode`s. Each entry carries its code as an `int`.
template <typename Table>
QComboBox* CreateCodeList(const Table& table) {
  auto* list = new QComboBox;
  for (const auto& [code, name] : table) list->addItem(ToQString(name), static_cast<int>(code));
  return list;
}

/// Nothing is selected when no entry has the code.
template <typename Code>
void SelectCode(QComboBox& list, Code code) {
  list.setCurrentIndex(list.findData(static_cast<int>(code)));
}

template <typename Code = int>
Code SelectedCode(const QComboBox& list) {
  return static_cast<Code>(list.currentData().toInt());
}

}  // namespace korvane
