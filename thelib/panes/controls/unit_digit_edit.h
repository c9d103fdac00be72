#pragma once

#include "panes/controls/digit_edit.h"

class QComboBox;

namespace korvane {

/// A digit field with a list of units at its right end. Its owner works in the base unit, Hz, ns or mV, while the field
/// shows the value in the unit of its list. Setting a value picks the unit that suits its size; picking another unit
/// changes only what is shown, and reports nothing.
class CComboxOwnDrawEdit : public COwnDrawEdit {
  Q_OBJECT

 public:
  enum class Kind { kFrequency, kTime, kVoltage };

  /// The list offers the first `unit_count` units of the kind: Hz, KHz, MHz; ns, us, ms, s; mV, V.
  CComboxOwnDrawEdit(Kind kind, int unit_count, QWidget* parent = nullptr);

  /// In the base unit.
  void SetValue(double value) override;
  double GetValue() const override;
  void SetRange(double minimum, double maximum, double step, int digits = 0) override;

  QString UnitText() const;

  QSize sizeHint() const override;

 protected:
  void UpdateRangeTip() override;
  void LayoutRects() override;

 private:
  double Factor(int unit) const;
  void ChangeUnit(double value, int from, int to);

  Kind kind_;
  QComboBox* units_;
  int unit_ = 0;
};

}  // namespace korvane
