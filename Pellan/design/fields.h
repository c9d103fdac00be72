#pragma once

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <cstdint>
#include <map>

#include "numeric/band_type.h"
#include "numeric/window/window.h"
#include "panes/controls/numeric_edit.h"
#include "platform/status.h"

class QGridLayout;
class QLabel;

// The parts that the design dialogs are made of.

namespace korvane::pellan {

NumericEdit* NewIntegerEdit(const char* name, std::int32_t value = 0);
NumericEdit* NewRealEdit(const char* name, double value);
inline std::int32_t IntegerOf(const NumericEdit* edit) { return static_cast<std::int32_t>(edit->Value()); }

/// Ends the editing in all number fields of `form`. False, after telling the user, at the first that holds no number.
[[nodiscard]] bool CheckNumbers(QWidget& form);

/// A drop-down list whose entries are the values of an enumeration, in order.
template <typename Enum>
class EnumBox : public QComboBox {
 public:
  EnumBox(const char* name, const QStringList& texts, Enum value) {
    setObjectName(name);
    addItems(texts);
    setMaxVisibleItems(count());
    setCurrentIndex(static_cast<int>(value));
  }

  Enum Value() const { return static_cast<Enum>(currentIndex()); }
};

EnumBox<BandType>* NewBandBox(BandType band);
EnumBox<WindowType>* NewWindowBox(WindowType window);

/// A group of rows, each of a label, a field and a unit.
class FieldGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit FieldGroup(const QString& title = {});

  /// Starts a row.
  void Add(const QString& label, QWidget* field, const QString& unit = {});
  /// Puts a second field into the last row.
  void AddBeside(const QString& label, QWidget* field, const QString& unit = {});
  /// Starts a row whose field runs across both places.
  void AddWide(const QString& label, QWidget* field);
  /// An empty label hides the field and its unit.
  void SetLabel(QWidget* field, const QString& label);

 private:
  struct Texts {
    QLabel* label;
    QLabel* unit;
  };

  void Place(int column, const QString& label, QWidget* field, const QString& unit);

  QGridLayout* grid_;
  int row_ = -1;
  std::map<QWidget*, Texts> texts_;
};

/// The buttons that accept and cancel `dialog`.
QDialogButtonBox* NewDialogButtons(QDialog& dialog, const QString& accept_text);

/// Tells the user why a design failed. True on success.
[[nodiscard]] bool ReportDesign(QWidget* parent, const Status& status);

}  // namespace korvane::pellan
