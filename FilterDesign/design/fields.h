#pragma once

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <cstdint>
#include <map>

#include "numeric/band_type.h"
#include "numeric/window/window.h"
#include "platform/status.h"

class QGridLayout;
class QLabel;

// The parts that the design dialogs are made of.

namespace korvane::pellan {

/// A field for a number. Text that is none reads as 0; see CheckNumbers.
class NumberEdit : public QLineEdit {
  Q_OBJECT

 public:
  NumberEdit(const char* name, std::int32_t value);
  NumberEdit(const char* name, double value);

  void SetValue(double value);
  std::int32_t Integer() const;
  double Real() const;
  bool HoldsNumber() const;
  bool is_integral() const { return integral_; }

 private:
  bool integral_ = false;
};

/// Tells the user about the first usable field of `form` that holds no number, and selects it. True if there is none.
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
