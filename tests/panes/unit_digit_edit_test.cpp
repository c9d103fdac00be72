#include "panes/controls/unit_digit_edit.h"

#include <gmock/gmock.h>

#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>

#include "tests/support/qt/forms.h"

namespace korvane::test {
namespace {

using Kind = CComboxOwnDrawEdit::Kind;
using testing::ElementsAre;
using testing::IsEmpty;

class UnitDigitEditTest : public testing::Test {
 protected:
  void Place(CComboxOwnDrawEdit& edit) {
    layout_->addWidget(&edit);
    QObject::connect(&edit, &COwnDrawEdit::Changed, [this, &edit] { reported_.push_back(edit.GetValue()); });
  }
  static QComboBox& Units(const CComboxOwnDrawEdit& edit) { return Find<QComboBox>(edit); }

  QWidget window_;
  QVBoxLayout* layout_ = new QVBoxLayout(&window_);
  std::vector<double> reported_;
};

TEST_F(UnitDigitEditTest, AValueSetByCodePicksItsUnitAndAUnitPickedChangesOnlyTheView) {
  CComboxOwnDrawEdit frequency(Kind::kFrequency, 3);
  Place(frequency);
  Show(window_);
  frequency.SetRange(1, 25'000'000, 1);
  frequency.SetValue(2'500'000);
  EXPECT_EQ(frequency.UnitText(), "MHz");
  EXPECT_EQ(frequency.Text(), "02.500 000");
  EXPECT_EQ(frequency.toolTip(), "[0.000001MHz 25.000000MHz]");
  EXPECT_EQ(frequency.GetValue(), 2'500'000);

  Choose(Units(frequency), "KHz");
  EXPECT_EQ(frequency.Text(), "02 500.000");
  EXPECT_EQ(frequency.toolTip(), "[0.001KHz 25000.000KHz]");
  EXPECT_EQ(frequency.GetValue(), 2'500'000);
  EXPECT_THAT(reported_, IsEmpty());

  // Typed in the unit shown, reported in the base unit.
  const QRect first = frequency.CharacterRect(0);
  QTest::mouseClick(&frequency, Qt::LeftButton, {}, {first.right(), first.center().y()});
  QTest::keyClicks(&frequency, "1");
  EXPECT_THAT(reported_, ElementsAre(12'500'000));

  // A range, too, is given in the base unit, whatever unit is shown.
  frequency.SetRange(1, 20'000'000, 1);
  EXPECT_EQ(frequency.toolTip(), "[0.001KHz 20000.000KHz]");
}

TEST_F(UnitDigitEditTest, EachKindOffersItsUnitsUpToTheCount) {
  CComboxOwnDrawEdit voltage(Kind::kVoltage, 2);
  CComboxOwnDrawEdit time(Kind::kTime, 3);
  CComboxOwnDrawEdit few(Kind::kFrequency, 9);
  for (CComboxOwnDrawEdit* edit : {&voltage, &time, &few}) Place(*edit);
  Show(window_);
  EXPECT_THAT(Entries(Units(time)), ElementsAre("ns", "us", "ms"));
  EXPECT_THAT(Entries(Units(few)), ElementsAre("Hz", "KHz", "MHz"));

  const struct {
    CComboxOwnDrawEdit& edit;
    double value;
    const char* unit;
  } cases[] = {
      {voltage, 800, "mV"},    {voltage, 1500, "V"}, {voltage, -2500, "V"}, {time, 50'000, "us"},
      {time, 2'000'000, "ms"}, {time, 5e9, "ms"},    {few, 999, "Hz"},      {few, 1'000'001, "MHz"},
  };
  for (const auto& [edit, value, unit] : cases) {
    edit.SetRange(-1e10, 1e10, 1);
    edit.SetValue(value);
    EXPECT_EQ(edit.UnitText(), unit) << value;
    EXPECT_EQ(edit.GetValue(), value) << value;
  }
}

TEST_F(UnitDigitEditTest, WholeValuesComeBackWhole) {
  CComboxOwnDrawEdit frequency(Kind::kFrequency, 3);
  Place(frequency);
  frequency.SetRange(1, 100'000'000, 1);
  for (const double hz : {1'000'001.0, 1'000'009.0, 33'333'333.0, 70'000'001.0}) {
    frequency.SetValue(hz);
    EXPECT_EQ(frequency.GetValue(), hz);
  }
}

}  // namespace
}  // namespace korvane::test
