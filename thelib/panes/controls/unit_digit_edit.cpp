#include "panes/controls/unit_digit_edit.h"

#include <QComboBox>
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "platform/numbers.h"

namespace korvane {
namespace {

struct Unit {
  const char* text;
  double factor;
};

constexpr std::array<Unit, 3> kFrequencyUnits{{{"Hz", 1}, {"KHz", 1e3}, {"MHz", 1e6}}};
constexpr std::array<Unit, 4> kTimeUnits{{{"ns", 1}, {"us", 1e3}, {"ms", 1e6}, {"s", 1e9}}};
constexpr std::array<Unit, 2> kVoltageUnits{{{"mV", 1}, {"V", 1e3}}};

std::span<const Unit> UnitsOf(CComboxOwnDrawEdit::Kind kind) {
  using enum CComboxOwnDrawEdit::Kind;
  switch (kind) {
    case kFrequency: return kFrequencyUnits;
    case kTime: return kTimeUnits;
    case kVoltage: return kVoltageUnits;
  }
  return kFrequencyUnits;
}

}  // namespace

CComboxOwnDrawEdit::CComboxOwnDrawEdit(Kind kind, int unit_count, QWidget* parent)
    : COwnDrawEdit(parent), kind_(kind), units_(new QComboBox(this)) {
  const std::span<const Unit> units = UnitsOf(kind);
  for (const Unit& unit : units.first(std::clamp<std::size_t>(unit_count, 1, units.size()))) {
    units_->addItem(unit.text);
  }
  units_->setFocusPolicy(Qt::TabFocus);
  connect(units_, &QComboBox::activated, this, [this](int unit) {
    const int before = unit_;
    ChangeUnit(COwnDrawEdit::GetValue() * Factor(before), before, unit);
  });
  LayoutRects();
}

double CComboxOwnDrawEdit::Factor(int unit) const { return UnitsOf(kind_)[static_cast<std::size_t>(unit)].factor; }

QString CComboxOwnDrawEdit::UnitText() const { return units_->currentText(); }

void CComboxOwnDrawEdit::SetValue(double value) {
  const double size = std::abs(value);
  int unit = 0;
  if (kind_ == Kind::kTime && size > 1e9) {
    unit = 3;
  } else if (kind_ != Kind::kVoltage && size > 1e6) {
    unit = 2;
  } else if (size > 1e3) {
    unit = 1;
  }
  // Never a unit that the list does not show.
  ChangeUnit(value, unit_, std::min(unit, units_->count() - 1));
}

double CComboxOwnDrawEdit::GetValue() const {
  // 1.000001 MHz would come back a hair below 1000001 Hz, which an owner that truncates would take for 1000000.
  return ForgiveRounding(COwnDrawEdit::GetValue() * Factor(unit_));
}

void CComboxOwnDrawEdit::SetRange(double minimum, double maximum, double step, int digits) {
  const double factor = Factor(unit_);
  COwnDrawEdit::SetRange(minimum / factor, maximum / factor, step / factor, digits);
}

void CComboxOwnDrawEdit::ChangeUnit(double value, int from, int to) {
  const Range& shown = ShownRange();
  const double scale = Factor(from) / Factor(to);
  unit_ = to;
  units_->setCurrentIndex(to);
  COwnDrawEdit::SetRange(shown.minimum * scale, shown.maximum * scale, shown.step * scale, Decimals());
  COwnDrawEdit::SetValue(value / Factor(to));
}

void CComboxOwnDrawEdit::UpdateRangeTip() {
  const Range& shown = ShownRange();
  const QString unit = units_ != nullptr ? units_->currentText() : QString();
  setToolTip(
      QString("[%1%2 %3%2]").arg(shown.minimum, 0, 'f', Decimals()).arg(unit).arg(shown.maximum, 0, 'f', Decimals()));
}

QSize CComboxOwnDrawEdit::sizeHint() const {
  const QSize digits = COwnDrawEdit::sizeHint();
  const QSize list = units_->sizeHint();
  return {digits.width() + list.width(), std::max(digits.height(), list.height())};
}

void CComboxOwnDrawEdit::LayoutRects() {
  if (units_ == nullptr) return;  // while the base is being made
  const QSize list = units_->sizeHint();
  const int digits_width = std::max(width() - list.width(), 2 * kTextMargin);
  units_->setGeometry(digits_width, (height() - list.height()) / 2, list.width(), list.height());
  const int digit_height = fontMetrics().height();
  const QRect line(0, height() / 2 - digit_height / 2, digits_width, digit_height);
  SetRects(line.adjusted(0, -3, 0, 3), line.adjusted(kTextMargin, 0, -kTextMargin, 0));
}

}  // namespace korvane
